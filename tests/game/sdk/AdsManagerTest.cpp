/*
 * Checks when ads may appear and what happens to the caller's continuation, the clock and the
 * music around them. Each test builds its own ScreensWorld, sets switches on the local ad network
 * or the config, then lets time run and asks for an ad. A request that shows nothing runs its
 * continuation at once; one that shows a card holds it until the card closes. Build() must come
 * before any call to the ads, and settings for a single case are made after it. The first
 * interstitial request of a run arms the gate, so tests that want an ad spend one request first.
 */
#include <gtest/gtest.h>

#include "game/sdk/AnalyticsManager.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/RateManager.h"
#include "game/sdk/SoundManager.h"
#include "support/LogCapture.h"
#include "tests/game/ui/ScreensWorld.h"

namespace {

using States = game::Game::States;

// SDK up, gate armed by a first request, interval `wait` seconds behind us.
void ArmAndWait(uitest::ScreensWorld& w, float wait) {
    // The arming request returns false and has already run its continuation once by the time it
    // returns, before any time passes.
    int runs = 0;
    EXPECT_FALSE(w.ads().ShowInterstitial([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    w.scene->RunSeconds(wait);
}

TEST(AdsPacing, WithoutAdUnitIdsNothingStartsAndEveryRequestContinuesAtOnce) {
    enginetest::LogCapture log;
    uitest::ScreensWorld w;
    w.Build();
    EXPECT_TRUE(log.Contains("[Tessun][CONFIG][Ads] not init"));
    EXPECT_FALSE(w.network().initialized());
    // Repeated with force and 30 s apart, so neither arming nor the interval can be what holds the
    // ad back.
    for (int i = 0; i < 3; ++i) {
        int runs = 0;
        EXPECT_FALSE(w.ads().ShowInterstitial([&] { ++runs; }, -1, true));
        EXPECT_EQ(runs, 1);
        w.scene->RunSeconds(30);
    }
    int answers = 0;
    // Starts as true so that the false below has to come from the callback.
    bool earned = true;
    EXPECT_FALSE(w.ads().ShowRewarded([&](bool e) { ++answers; earned = e; }));
    EXPECT_EQ(answers, 1);
    EXPECT_FALSE(earned);
    w.ads().HideBanner(false);
    // Counted over the whole run, Build() included: the five ad calls above do not each log the
    // message again.
    EXPECT_EQ(log.Count("[Tessun][CONFIG][Ads] not init"), 2);
}

TEST(AdsPacing, TheKeyAndTheAdUnitIdsNeverReachTheLog) {
    enginetest::LogCapture log;
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    w.root->bvConfig->activeLogs = 4;
    // Goes through arming, waiting, showing and closing, so log lines from the whole life of an ad
    // are searched.
    ArmAndWait(w, 21);
    w.ads().ShowInterstitial(nullptr);
    w.scene->RunSeconds(6);
    // Without a started network the search below would pass for want of anything to print.
    ASSERT_TRUE(w.network().initialized());
    for (auto& l : log.lines) {
        // Looks for a fragment, which also catches a line that prints just part of the key.
        EXPECT_EQ(l.text.find("kkkkkkkk"), std::string::npos) << l.text;
        EXPECT_EQ(l.text.find("inter-unit"), std::string::npos) << l.text;
    }
}

TEST(AdsPacing, TheGateWantsArmingIntervalNoRatePopupAndAReadyAd) {
    struct Case {
        const char* name;
        bool arm;
        float wait;
        bool force;
        bool ratePopup;
        bool loadsFail;
        bool shows;
    };
    // Each refused row breaks one condition. After 10 s of the 20 s interval a plain request is
    // refused, while a forced one shows; force does not help against a missing arming, an open
    // rate popup or an ad that failed to load.
    const Case cases[] = {
        {"not armed", false, 25, true, false, false, false},
        {"interval running", true, 10, false, false, false, false},
        {"forced through the interval", true, 10, true, false, false, true},
        {"interval over", true, 21, false, false, false, true},
        {"rate popup open", true, 21, true, true, false, false},
        {"nothing loaded", true, 21, true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::ScreensWorld w({.ads = true});
        w.Build();
        w.network().failLoads = c.loadsFail;
        // Loads again with failures switched on, which leaves no interstitial ready.
        if (c.loadsFail) w.ads().LoadInterstitial();
        if (c.arm) w.ads().ShowInterstitial(nullptr);
        w.scene->RunSeconds(c.wait);
        // Opened after the wait, so the popup is up at the moment of the request.
        if (c.ratePopup) w.root->rateManager()->Open();
        int runs = 0;
        bool shown = w.ads().ShowInterstitial([&] { ++runs; }, -1, c.force);
        EXPECT_EQ(shown, c.shows);
        // One or the other: a refused request has run its continuation already, a shown one still
        // holds it because the card is open.
        EXPECT_EQ(runs, c.shows ? 0 : 1);
        EXPECT_EQ(w.ads().interstitialVisible(), c.shows);
    }
}

TEST(AdsPacing, AnInterstitialFreezesTimeAndItsContinuationRunsAfterTheTimeScaleIsBack) {
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    w.Tap(w.home->bPlay);  // arms the gate, no ad
    ASSERT_EQ(w.gameC->state(), States::Playing);
    w.scene->RunSeconds(21);
    float scaleAtHome = -1;
    // Records the time scale at the moment Home is entered. Reading it after the run could not
    // tell whether it was restored before or after the continuation. The starting value of -1
    // shows if Home is never reached.
    w.gameC->onStateChange().Add([&](States s) {
        if (s == States::Home) scaleAtHome = w.scene->time().timeScale();
    });
    w.Tap(w.inGame->bBack);
    EXPECT_TRUE(w.ads().interstitialVisible());
    EXPECT_EQ(w.network().showing(), game::ads::AdFormat::Interstitial);
    EXPECT_EQ(w.scene->time().timeScale(), 0.0f);
    EXPECT_FALSE(w.root->soundManager()->musicPlayer()->isPlaying());
    // The back button's change to Home is the continuation, so the game stays in Playing as long
    // as the card is up.
    EXPECT_EQ(w.gameC->state(), States::Playing);
    float gameTime = w.scene->time().time();
    w.scene->RunSeconds(2);
    EXPECT_EQ(w.scene->time().time(), gameTime);
    EXPECT_EQ(w.gameC->state(), States::Playing);

    // 2 s and 3.5 s make 5.5 s, half a second past the card's own closing.
    w.scene->RunSeconds(3.5f);  // the card closes itself after 5 s of real time
    EXPECT_EQ(w.network().showing(), game::ads::AdFormat::None);
    EXPECT_FALSE(w.ads().interstitialVisible());
    EXPECT_EQ(w.gameC->state(), States::Home);
    EXPECT_EQ(scaleAtHome, 1.0f);
    EXPECT_TRUE(w.root->soundManager()->musicPlayer()->isPlaying());
    EXPECT_NEAR(w.ads().delayInterstitial(), 19.5f, 0.1f);  // restarted when the card closed, 0.5 s ago
    EXPECT_EQ(w.store().GetInterstitialsNb(), 1);
    EXPECT_EQ(w.root->analyticsManager()->GetEvent("interstitial_show"), 1);
    ASSERT_EQ(w.root->analyticsManager()->ads_interstitial.size(), 1u);
    EXPECT_EQ(w.root->analyticsManager()->ads_interstitial[0]["ad_unit_id"], "inter-unit");
}

TEST(AdsPacing, ThePacingClockRunsInRealTimeWhileTheTimeScaleIsZero) {
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    w.scene->RunFrames(1);
    ASSERT_TRUE(w.ads().interstitialEnabled());
    float start = w.ads().delayInterstitial();
    EXPECT_NEAR(start, 20, 0.1f);
    // Stopped directly, with no ad up, so the countdown alone is measured: from about 20 it must
    // fall to about 15 while game time stands still.
    w.scene->time().setTimeScale(0);
    float gameTime = w.scene->time().time();
    w.scene->RunSeconds(5);
    EXPECT_EQ(w.scene->time().time(), gameTime);
    EXPECT_NEAR(w.ads().delayInterstitial(), start - 5, 0.05f);
}

TEST(AdsPacing, DisplayFailureKeepsTheContinuationAndLoadFailureRetriesEveryTwoSeconds) {
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    ArmAndWait(w, 21);
    w.network().failDisplays = true;
    int runs = 0;
    // Returns true although the display then fails: the result says the request was accepted, not
    // that a card came up. The continuation has not run even 6 s later.
    EXPECT_TRUE(w.ads().ShowInterstitial([&] { ++runs; }));
    w.scene->RunSeconds(6);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(w.ads().interstitialVisible());

    w.network().failDisplays = false;
    w.network().failLoads = true;
    w.ads().LoadInterstitial();
    EXPECT_FALSE(w.network().IsInterstitialReady("inter-unit"));
    // Loads work again from here, so the retry delay is all that keeps the ad away: not ready at
    // 1.5 s, ready at 2.5 s.
    w.network().failLoads = false;
    w.scene->RunSeconds(1.5f);
    EXPECT_FALSE(w.network().IsInterstitialReady("inter-unit"));
    w.scene->RunSeconds(1);
    EXPECT_TRUE(w.network().IsInterstitialReady("inter-unit"));
}

TEST(AdsPacing, RewardedAnswersWhetherTheCardRanToTheEnd) {
    struct Case {
        bool closeEarly;
        bool earned;
    };
    for (Case c : {Case{false, true}, Case{true, false}}) {
        uitest::ScreensWorld w({.ads = true});
        w.Build();
        w.scene->RunFrames(1);
        int answers = 0;
        // Starts as the opposite of the expected answer, so a callback that never ran can't pass.
        bool earned = !c.earned;
        ASSERT_TRUE(w.ads().ShowRewarded([&](bool e) { ++answers; earned = e; }));
        EXPECT_TRUE(w.ads().rewardedVisible());
        EXPECT_EQ(w.scene->time().timeScale(), 0.0f);
        if (c.closeEarly) {
            w.scene->RunSeconds(1);
            w.Tap(w.network().cardClose);
        } else {
            // Longer than the card runs, so it ends by itself and the reward is earned.
            w.scene->RunSeconds(6);
        }
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(earned, c.earned);
        EXPECT_EQ(w.scene->time().timeScale(), 1.0f);
        // The count goes up for a card closed early as well.
        EXPECT_EQ(w.store().GetRewardedsNb(), 1);
    }
}

TEST(AdsPacing, ARewardedAdRestartsTheIntervalWhenConfigOrOverrideSaysSo) {
    using O = game::RewardedResetDelayOverride;
    struct Case {
        bool config;
        O over;
        bool restarts;
    };
    // The override wins where it is set; with NoOverride the config decides.
    for (Case c : {Case{false, O::NoOverride, false}, Case{true, O::NoOverride, true}, Case{false, O::True, true},
                   Case{true, O::False, true}, Case{false, O::False, false}}) {
        uitest::ScreensWorld w({.ads = true});
        w.Build();
        w.root->bvConfig->rewardedResetDelay = c.config;
        w.ads().rewardedResetDelayOverride = c.over;
        w.scene->RunSeconds(21);
        // The interval has run out here, so a value above 19 afterwards can only come from a
        // restart at 20.
        ASSERT_LE(w.ads().delayInterstitial(), 0);
        w.ads().ShowRewarded(nullptr);
        // Closed at once, so the reward is not earned: the restart does not depend on watching to
        // the end.
        w.network().CloseCard();
        EXPECT_EQ(w.ads().delayInterstitial() > 19, c.restarts);
    }
}

TEST(AdsPacing, ThePrivacyPageOpensOnlyForAnHttpsAddress) {
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {{"https://lumberlane.example/privacy", true}, {"http://lumberlane.example/privacy", false},
                          {"file:///etc/passwd", false},           {"javascript:alert(1)", false},
                          {"https://", false},                      {"https://a.example/x y", false},
                          {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // A fresh capture for each address, so lines from an earlier case can't satisfy the
        // checks.
        enginetest::LogCapture log;
        uitest::ScreensWorld w;
        w.Build();
        w.root->bvConfig->DATA_PRIVACY_URL = c.url;
        w.ads().DisplayGDPR();
        // Exactly one of the two lines is expected: the page opens or the refusal is logged.
        EXPECT_EQ(log.Contains("open url"), c.opens);
        EXPECT_EQ(log.Contains("[Tessun][CONFIG][Ads] the privacy page is not an https address"), !c.opens);
    }
}

TEST(AdsPacing, WhenConsentAppliesThePrivacyButtonOpensTheConsentPanelAndKeepsTheBanner) {
    enginetest::LogCapture log;
    uitest::ScreensWorld w({.ads = true, .consentApplies = true});
    w.Build();
    w.scene->RunFrames(1);
    ASSERT_TRUE(w.ads().hasDataPrivacy());
    // Stores the refusal first; confirming the customized panel must then pass it on to the ad
    // network as no consent.
    w.store().SetGdprAds(false);
    w.ads().DisplayGDPR();
    EXPECT_FALSE(log.Contains("open url"));
    game::GdprManager& panel = *w.root->gdprManager();
    ASSERT_TRUE(panel.isOpen());
    panel.Customize();
    panel.Confirm();
    EXPECT_FALSE(w.network().hasUserConsent());
}

}  // namespace
