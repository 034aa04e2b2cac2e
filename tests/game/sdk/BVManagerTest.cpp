/*
 * Boots the SDK root from its template and follows what it does through its services:
 * registration, launch counting, game bookkeeping, consent, the offline overlay and haptics. Every
 * test builds its own SdkWorld, and values that the boot itself reads are planted in w.prefs,
 * w.platform or w.content before Boot(). Results are then read from the stored counters, from the
 * attribution manager's sent events, or from the JSON lines files in a temporary data directory.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Text.h"
#include "game/sdk/AnalyticsManager.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/MmpManager.h"
#include "game/sdk/NoInternetManager.h"
#include "game/sdk/RateManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/VibrationManager.h"
#include "support/LogCapture.h"
#include "tests/game/sdk/SdkWorld.h"

namespace {

TEST(SdkRoot, ServicesRegisterAndASecondRootRemovesItself) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    EXPECT_EQ(game::BVManager::instance(), &root);
    EXPECT_EQ(game::BaseManager::bvManager(), &root);
    ASSERT_NE(root.bvConfig.get(), nullptr);
    EXPECT_NE(root.soundManager(), nullptr);
    EXPECT_NE(root.dataManager(), nullptr);
    EXPECT_NE(root.mmpManager(), nullptr);
    EXPECT_NE(root.vibrationManager(), nullptr);
    EXPECT_NE(root.adsManager<engine::Component>(), nullptr);
    EXPECT_NE(root.settingManager<engine::Component>(), nullptr);
    EXPECT_FALSE(root.rateManager()->IsShow());
    EXPECT_TRUE(root.IsFirstTimeAppLaunched());

    // Holding the first root's sound manager shows that the duplicate root did not replace a
    // registered service before removing itself. The launch count staying at 1 shows that it did
    // not count a second launch either.
    game::SoundManager* sound = root.soundManager();
    w.scene->Instantiate(*w.resources->LoadTemplate("BVManager"));
    w.scene->RunFrames(2);
    EXPECT_EQ(game::BVManager::instance(), &root);
    EXPECT_EQ(root.soundManager(), sound);
    EXPECT_EQ(root.GetPlayerLaunchCount(), 1);
}

TEST(SdkRoot, BrokenConfigNamesFileAndFieldThenUsesDefaults) {
    sdktest::SdkWorld w;
    // Replaces the copied template before Boot() loads it. SoundMusic gets a string where the
    // config holds a bool, and the other config fields are left out, so the expected values are
    // defaults: music on and an interval of 20.
    w.content.Write("BVManager.json",
                    R"({"name":"BVManager","components":[{"type":"BVManager","bvConfig":"@Config"}],
                        "children":[{"name":"Config","components":[{"type":"BVConfig","SoundMusic":"loud"}]}]})");
    // The capture has to exist before Boot(), since the messages about the config are logged while
    // the template loads.
    enginetest::LogCapture log;
    game::BVManager& root = w.Boot();
    EXPECT_TRUE(log.Contains("BVManager.json"));
    EXPECT_TRUE(log.Contains("SoundMusic"));
    ASSERT_NE(root.bvConfig.get(), nullptr);
    EXPECT_TRUE(root.bvConfig->SoundMusic);
    EXPECT_FLOAT_EQ(root.bvConfig->InterstitialInterval, 20);
    EXPECT_NE(root.soundManager(), nullptr);
    EXPECT_EQ(root.GetPlayerLaunchCount(), 1);
}

TEST(SdkRoot, FinishWithoutStartChangesNoCounter) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    // No game is running yet, so this finish must leave both counters at 0 and write no analytics
    // line.
    root.OnGameFinished(true, 0);
    EXPECT_EQ(w.store().GetLevelPlayed(), 0);
    EXPECT_EQ(w.store().GetLevelWon(), 0);
    EXPECT_TRUE(w.ReadLines("analytics.jsonl").empty());

    root.OnGameStarted(4);
    root.OnGameStarted(4);  // a second start while racing is ignored
    // Gives the game a known length, which play_time must report. The tolerance of 0.05 leaves
    // room for time advancing in whole frames.
    w.scene->RunSeconds(1.5f);
    root.OnGameFinished(true, 0);
    // The first finish ended the game, so this one counts as a finish without a start: the
    // counters stay at 1 and the file keeps its single line.
    root.OnGameFinished(true, 0);
    EXPECT_EQ(w.store().GetPlayerGameCount(), 1);
    EXPECT_EQ(w.store().GetLevelPlayed(), 1);
    EXPECT_EQ(w.store().GetLevelWon(), 1);
    auto lines = w.ReadLines("analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    auto j = nlohmann::json::parse(lines[0]);
    EXPECT_EQ(j["level"], 4);
    EXPECT_EQ(j["status"], "WIN");
    EXPECT_NEAR(j["play_time"].get<double>(), 1.5, 0.05);
}

TEST(SdkRoot, TwentiethLaunchIsSentOnceAttributionIsUp) {
    sdktest::SdkWorld w;
    // Boot() adds one launch to the stored 19, which makes this the twentieth.
    w.prefs.SetInt("BV_PLAYER_LAUNCH_COUNT1", 19);
    game::BVManager& root = w.Boot();
    game::MmpManager& mmp = *root.mmpManager();
    EXPECT_EQ(root.GetPlayerLaunchCount(), 20);
    // The launch event is held back until Init() runs. The second Init() must not send it again,
    // so both the list and the file end up with one entry.
    EXPECT_TRUE(mmp.sentEvents().empty());
    mmp.Init();
    mmp.Init();
    ASSERT_EQ(mmp.sentEvents(), std::vector<std::string>{"20_game_launch"});
    auto lines = w.ReadLines("attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(nlohmann::json::parse(lines[0])["event"], "20_game_launch");
}

TEST(SdkRoot, OtherLaunchesSendNothing) {
    sdktest::SdkWorld w;
    // The stored 20 becomes 21 on boot, one past the launch that has an event, so Init() has
    // nothing to send.
    w.prefs.SetInt("BV_PLAYER_LAUNCH_COUNT1", 20);
    game::BVManager& root = w.Boot();
    root.mmpManager()->Init();
    EXPECT_TRUE(root.mmpManager()->sentEvents().empty());
}

TEST(SdkRoot, NothingIsWrittenWithoutAnalyticsConsent) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    w.store().SetGdprAnalytics(false);
    root.OnGameStarted(1);
    root.OnGameFinished(false, 0);
    root.mmpManager()->SendEvent("x");
    EXPECT_TRUE(w.ReadLines("analytics.jsonl").empty());
    EXPECT_TRUE(w.ReadLines("attribution.jsonl").empty());
    // Consent gates what is written to the two files, not the local progress counters: the lost
    // game still counts as one level played.
    EXPECT_EQ(w.store().GetLevelPlayed(), 1);
}

TEST(SdkServices, ConsentPanelWaitsForTheUsersChoice) {
    struct Case {
        const char* name;
        std::vector<const char*> clicks;
        bool analytics, ads;
    };
    // The expected flags follow from a stored state of analytics on and ads off. Confirm alone
    // keeps that pair; tapping both toggles first flips it to analytics off and ads on; AcceptAll
    // turns both on whatever was stored.
    const Case cases[] = {
        {"accept all", {"AcceptAll"}, true, true},
        {"confirm the stored flags", {"Customize", "Confirm"}, true, false},
        {"turn analytics off", {"Customize", "Analytics", "Ads", "Confirm"}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdktest::SdkWorld w;
        game::BVManager& root = w.Boot();
        game::GdprManager& g = *root.gdprManager();
        ASSERT_TRUE(g.canvas);
        EXPECT_FALSE(g.canvas->activeSelf());
        // Makes the two stored flags differ, so that a panel which mixed them up or ignored the
        // stored values would fail the confirm case.
        w.store().SetGdprAds(false);
        int ran = 0;
        g.Show([&] { ++ran; });
        EXPECT_TRUE(g.isOpen());
        EXPECT_TRUE(g.canvas->activeSelf());
        EXPECT_TRUE(g.stepMain->activeSelf());
        EXPECT_FALSE(g.stepDetail->activeSelf());
        // Passing frames must not count as an answer: the callback waits for a click.
        w.scene->RunFrames(2);
        EXPECT_EQ(ran, 0);
        for (const char* b : c.clicks) {
            // The click names in the table are mapped to the panel's buttons here; a name that
            // matches none of the first four resolves to bConfirm.
            engine::Button* button = std::string(b) == "AcceptAll"   ? g.bAcceptAll.get()
                                     : std::string(b) == "Customize" ? g.bCustomize.get()
                                     : std::string(b) == "Analytics" ? g.bAnalytics.get()
                                     : std::string(b) == "Ads"       ? g.bAds.get()
                                                                     : g.bConfirm.get();
            ASSERT_TRUE(button) << b;
            button->onClick.Invoke();
        }
        // One callback is expected however many clicks led to it, so Customize and the toggles
        // must not run it.
        EXPECT_EQ(ran, 1);
        EXPECT_FALSE(g.isOpen());
        EXPECT_FALSE(g.canvas->activeSelf());
        EXPECT_EQ(w.store().GetGdprAnalytics(), c.analytics);
        EXPECT_EQ(w.store().GetGdprAds(), c.ads);
        EXPECT_TRUE(w.store().GetGdprChoiceMade());
    }
}

TEST(SdkServices, ConsentPanelOpensOnTheFirstWindowedStartAndHoldsAnalyticsBack) {
    sdktest::SdkWorld w;
    // Has to be set before Boot(), because the panel decides during the boot whether to open.
    w.platform.headless = false;
    game::BVManager& root = w.Boot();
    game::GdprManager& g = *root.gdprManager();
    ASSERT_TRUE(g.awaitingFirstChoice());
    EXPECT_TRUE(g.canvas->activeSelf());
    root.OnGameStarted(1);
    root.OnGameFinished(true, 0);
    root.mmpManager()->SendEvent("x");
    EXPECT_TRUE(w.ReadLines("analytics.jsonl").empty());
    EXPECT_TRUE(w.ReadLines("attribution.jsonl").empty());

    // The choice opens the way for later events but does not replay earlier ones: "x" was dropped,
    // so the file holds one line after "y".
    g.AcceptAll();
    root.mmpManager()->SendEvent("y");
    EXPECT_EQ(w.ReadLines("attribution.jsonl").size(), 1u);
    EXPECT_TRUE(w.store().GetGdprChoiceMade());
}

TEST(SdkServices, ConsentPanelStaysClosedOnceAnsweredOrWhenHeadless) {
    for (bool headless : {true, false}) {
        SCOPED_TRACE(headless ? "headless" : "answered before");
        sdktest::SdkWorld w;
        w.platform.headless = headless;
        // Each pass leaves a single reason for the panel to stay closed: the headless pass has no
        // stored answer, and the windowed pass has one.
        if (!headless) w.prefs.SetInt("GDPR_CHOICE1", 1);
        game::BVManager& root = w.Boot();
        EXPECT_FALSE(root.gdprManager()->isOpen());
        EXPECT_FALSE(root.gdprManager()->canvas->activeSelf());
    }
}

TEST(SdkServices, NoInternetOverlayFollowsReachability) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    game::NoInternetManager& ni = *root.noInternetManager();
    ASSERT_TRUE(ni.canvas);
    EXPECT_FALSE(ni.canvas->activeSelf());
    w.platform.networkReachable = false;
    // Calling the check directly applies the changed platform flag at once, without running
    // frames.
    ni.CheckInternet();
    EXPECT_TRUE(ni.canvas->activeSelf());
    // The overlay says what is wrong and offers a retry.
    engine::Transform* title = ni.canvas->transform().Find("Content/Panel/Title");
    ASSERT_TRUE(title);
    w.scene->RunFrames(1);
    EXPECT_EQ(title->object().GetComponent<engine::Text>()->text(), "No internet connection");
    ASSERT_TRUE(ni.bRetry);
    // A retry while still offline must keep the overlay up; the same button closes it once the
    // network is reachable again.
    ni.bRetry->onClick.Invoke();
    EXPECT_TRUE(ni.canvas->activeSelf());
    w.platform.networkReachable = true;
    ni.bRetry->onClick.Invoke();
    EXPECT_FALSE(ni.canvas->activeSelf());
}

// Records the presets in the order they arrive, so a test can compare the whole sequence and not
// just a total.
class CountingHaptics : public game::HapticDevice {
public:
    void Play(game::HapticPreset p) override { played.push_back(p); }
    std::vector<game::HapticPreset> played;
};

TEST(SdkServices, VibrationKeysGateByDeltaAndSwitch) {
    sdktest::SdkWorld w;
    game::BVManager& root = w.Boot();
    CountingHaptics h;
    game::HapticDevice::Install(&h);
    game::VibrationManager& v = *root.vibrationManager();
    // The empty caller key still leaves the preset as part of the key, so the repeated light
    // impact is dropped within its 0.1 s while the medium one passes.
    v.LightImpact(0.1f, "");
    v.LightImpact(0.1f, "");
    v.MediumImpact(0.1f, "");  // another preset is another key
    // A single frame of 0.15 s carries the clock past the 0.1 s delta of the earlier impacts.
    w.scene->RunFrames(1, 0.15f);
    // SmartImpact picks the preset from the strength: 0.9 gives heavy, 0.5 medium and 0.1 light.
    v.SmartImpact(0.9f, 0.1f);
    v.SmartImpact(0.5f, 0.1f);  // medium again: its 0.1 s are over
    v.SmartImpact(0.1f, 0.1f);
    w.store().SetVibration(false);
    // With a delta of 0 and an unused key, the time gate has no reason to stop this call, so its
    // absence from the list is down to the switch.
    v.HeavyImpact(0, "later");
    // Detaches the local device before it goes out of scope, so that no pointer to it stays
    // installed.
    game::HapticDevice::Install(nullptr);
    using P = game::HapticPreset;
    EXPECT_EQ(h.played, (std::vector<P>{P::LightImpact, P::MediumImpact, P::HeavyImpact, P::MediumImpact, P::LightImpact}));
}

}  // namespace
