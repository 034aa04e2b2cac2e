/*
 * Drives the racer up to a loot chest and a farmer in the real game scene and checks what the
 * interaction button, the ads, the sounds and the saved preferences do in answer. The fixture
 * builds a whole run in Start() and ends it in Stop(), while preferences, log and trace outlive
 * both, so a test can restart the game and see what was kept. Tests move the racer with Walk(),
 * act through Tap() or Interract(), then let scene time pass in fixed steps. Delays are checked by
 * looking just before and just after the moment they should end. Sounds and conversation events
 * are read back from the trace.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/render/VirtualCamera.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "game/ai/AIPlayer.h"
#include "game/arena/Map.h"
#include "game/control/ButtonEventHandler.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/CamTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Game.h"
#include "game/npc/Bubble.h"
#include "game/npc/Chest.h"
#include "game/npc/Conversation.h"
#include "game/npc/ConversationManager.h"
#include "game/npc/ItemData.h"
#include "game/npc/People.h"
#include "game/sdk/AdsManager.h"
#include "game/sdk/BVBootstrapper.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/I18nManager.h"
#include "game/sdk/ads/AdNetwork.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"
#include "support/TraceCapture.h"

using namespace game;
using engine::Vector3;

namespace {

// The shipped game scene on level 1 (where the loot chest and the farmer stand), with the
// SDK root booted from its template and the local ad network switched on.
class NpcKit : public ::testing::Test {
protected:
    enginetest::LogCapture log;
    enginetest::TraceCapture trace;
    enginetest::TempDir data;
    // Belongs to the fixture and not to Start(), so whatever one run saves is there for the next.
    // The scene holds plain pointers to this, the platform and the resources; being declared last,
    // it is destroyed before them.
    engine::Preferences prefs{std::filesystem::path()};
    engine::Platform platform;
    std::unique_ptr<engine::Resources> resources;
    std::unique_ptr<engine::Scene> scene;
    // These four point into the current scene. They dangle after Stop() until Start() looks them
    // up again, so no copy of them may be carried across a restart.
    Game* gameC = nullptr;
    PlayerTPS* racer = nullptr;
    Chest* chest = nullptr;
    People* farmer = nullptr;

    void SetUp() override {
        // Must come before Start(), which boots the SDK. TearDown clears it only after Stop() has
        // shut the scene down.
        BVManager::SetDataDirectory(data.path());
        Start();
    }
    void TearDown() override {
        Stop();
        BVManager::SetDataDirectory({});
    }
    /// One run of the game over the same saved preferences.
    void Start() {
        // On a restart this destroys the previous Resources, which is why Stop() has to drop the
        // old scene first.
        resources = std::make_unique<engine::Resources>(LUMBER_CONTENT_DIR);
        resources->LoadLayers();
        scene = std::make_unique<engine::Scene>();
        scene->setResources(resources.get());
        scene->setPreferences(&prefs);
        scene->setPlatform(&platform);
        engine::SceneObject* sdkProto = resources->LoadTemplate("BVManager");
        // A failed ASSERT returns from Start() alone. When that happens under SetUp, gtest skips
        // the test body, so the pointers below are not used unset.
        ASSERT_NE(sdkProto, nullptr);
        BVConfig* cfg = sdkProto->GetComponentInChildren<BVConfig>(true);
        ASSERT_NE(cfg, nullptr);
        // The ad settings go into the template's config before ExecuteBVManager boots the SDK root
        // from that template; set later, they would miss the start of the ad network.
        cfg->AndroidInterstitial = "inter-unit";
        cfg->AndroidRewarded = "reward-unit";
        cfg->SDK_KEY = std::string(43, 'k') + std::string(43, '_');
        BVBootstrapper::ExecuteBVManager(*scene);
        engine::SceneObject* proto = resources->LoadTemplate("Scenes/Game");
        ASSERT_NE(proto, nullptr);
        engine::SceneObject* root = scene->Instantiate(*proto);
        gameC = root->GetComponentInChildren<Game>(true);
        racer = root->GetComponentInChildren<PlayerTPS>(true);
        // The chest and the farmer are part of the map, so they are looked up under the map's
        // object, and only once these frames have run and the map is known to exist.
        Step(3);
        ASSERT_NE(gameC->map(), nullptr);
        chest = gameC->map()->object().GetComponentInChildren<Chest>(true);
        farmer = gameC->map()->object().GetComponentInChildren<People>(true);
        ASSERT_NE(chest, nullptr);
        ASSERT_NE(farmer, nullptr);
        // Switched to Playing after the lookups; the extra frame lets the scene react before the
        // test body starts.
        gameC->setState(Game::States::Playing);
        Step();
    }
    void Stop() {
        // Calling Stop() twice does no harm: reset() leaves the pointer null and the check skips
        // the shutdown.
        if (scene) scene->Shutdown();
        scene.reset();
    }
    // Time advances in steps of 0.02 s, so Seconds(1) is about 50 frames and a delay can't be
    // pinned down more finely than one step.
    void Step(int frames = 1) { scene->RunFrames(frames, 1.0f / 50); }
    void Seconds(float s) { scene->RunSeconds(s, 1.0f / 50); }
    /// Puts the user's racer beside `target` (outside when `inside` is false) and lets
    /// the physics see it.
    void Walk(const engine::Component& target, bool inside) {
        // The offset is along the world's z axis: 1.5 units counts as beside the target and 9 as
        // out of reach. The chest test puts an AI racer at the same 1.5 to compare like with like.
        Vector3 at = target.transform().position() + (inside ? Vector3{0, 0, 1.5f} : Vector3{0, 0, 9});
        racer->SetPosition(at);
        Step(3);
    }
    ButtonManagerTPS& buttons() { return *ButtonManagerTPS::Instance(); }
    bool InteractShown() { return buttons().bInterract->object().activeInHierarchy(); }
    void Tap(const engine::Ref<engine::Button>& b) {
        // A missing button fails here and leaves Tap() only; the calling test carries on.
        ASSERT_TRUE(b);
        auto& es = engine::EventSystem::Of(*scene);
        es.SimulatePress(b->object(), 3);
        es.SimulateRelease(b->object(), 3);
    }
    // Also asks about the parents, so a button inside a hidden panel reads as not shown, as does a
    // missing one. CutsceneUp() looks at the camera object's own flag alone.
    bool Shown(const engine::Ref<engine::Button>& b) { return b && b->object().activeInHierarchy(); }
    bool CutsceneUp() { return cam().cutsceneVCam->object().activeSelf(); }
    CamTPS& cam() { return *scene->FindObjectOfType<CamTPS>(); }
    AdsManager& ads() { return *BVManager::instance()->adsManager<AdsManager>(); }
    int Sounds(const std::string& name) {
        int n = 0;
        // Counts from the start of the test, across restarts too, because the trace belongs to the
        // fixture. Compare with an earlier count when other actors may play the same clip.
        for (auto& j : trace.Lines("sound")) n += j["name"] == name;
        return n;
    }
};

TEST_F(NpcKit, LootChestOpensOnceAndStaysOpenAfterARestart) {
    EXPECT_EQ(chest->chestID, 1);
    EXPECT_TRUE(chest->interractable);
    EXPECT_FALSE(InteractShown());
    // An AI racer walking by offers the user nothing.
    AIPlayer* ai = gameC->map()->object().GetComponentInChildren<AIPlayer>(true);
    ASSERT_NE(ai, nullptr);
    // Same distance as Walk(), so the position would trigger the offer for the user; what differs
    // is who stands there.
    ai->transform().setPosition(chest->transform().position() + Vector3{0, 0.1f, 1.5f});
    Step(3);
    EXPECT_FALSE(InteractShown());

    Walk(*chest, true);
    ASSERT_TRUE(InteractShown());
    EXPECT_FALSE(buttons().bJump->object().activeSelf());
    Tap(buttons().bInterract);  // the first interstitial request never shows an ad
    Step();
    EXPECT_FALSE(chest->interractable);
    EXPECT_FALSE(InteractShown());
    // Opening also takes the chest's handler off the racer, so another interaction has nothing
    // left to call.
    EXPECT_EQ(racer->OnInterractEffect.count(), 0u);
    EXPECT_EQ(Sounds("ChestOpen"), 1);
    ItemData* shown = chest->rewardPos->object().GetComponentInChildren<ItemData>(true);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->itemName, "Straw hat");
    EXPECT_NEAR(shown->transform().localScale().x, 0.15f, 1e-5);
    // Watches the item's lifetime. The raw pointer would dangle once the item is destroyed,
    // whereas the Ref then tests false, which is what the last check of this run relies on.
    engine::Ref<ItemData> item(shown);
    // Brackets the unlock: not yet recorded after 1.4 s, recorded after 1.6 s. The LootBox sound
    // and the saved state are expected together.
    Seconds(1.4f);
    EXPECT_FALSE(chest->CheckChestUnlock(1));
    EXPECT_EQ(Sounds("LootBox"), 0);
    Seconds(0.2f);
    EXPECT_TRUE(chest->CheckChestUnlock(1));
    EXPECT_EQ(Sounds("LootBox"), 1);
    EXPECT_TRUE(prefs.GetInt("Chest11", 0) == 1);  // "Chest" + id under the data manager's key scheme
    Seconds(1);
    EXPECT_FALSE(item);

    // A new scene over the same preferences. Start() points `chest` at the new scene's chest, so
    // the checks below read the restored state and not the old object.
    Stop();
    Start();
    EXPECT_FALSE(chest->interractable);
    engine::Animator* lid = chest->object().GetComponentInChildren<engine::Animator>(true);
    ASSERT_NE(lid, nullptr);
    // Gives the animator two frames before its state is read.
    Step(2);
    EXPECT_EQ(lid->stateName(), "Open");
    Walk(*chest, true);
    EXPECT_FALSE(InteractShown());
}

TEST_F(NpcKit, ChestOpensOnlyWhenADueInterstitialCloses) {
    ads().ShowInterstitial(nullptr);  // the first request of a run only arms the gate
    // Together with the wait below this makes the ad due. 20.5 s is just over the 20 s interval
    // that the ad pacing tests measure.
    ads().delayInterstitialOverride = 0;
    Seconds(20.5f);  // the interval that started with the ad network is over
    ASSERT_TRUE(ads().IsInterstitial(false));
    Walk(*chest, true);
    // Bonus chests opened by rivals meanwhile play the same clip: count from here.
    const int before = Sounds("ChestOpen");
    racer->Interract();
    EXPECT_TRUE(ads().interstitialVisible());
    // With the card still up, the chest must stay shut: opening is the ad's continuation, not
    // something that runs alongside it.
    Seconds(1);
    EXPECT_TRUE(chest->interractable);
    EXPECT_EQ(Sounds("ChestOpen"), before);
    // Ends the card by hand, without waiting for it to run out; the continuation then opens the
    // chest.
    ads().network->CloseCard();
    Step();
    EXPECT_FALSE(chest->interractable);
    EXPECT_GE(Sounds("ChestOpen"), before + 1);
}

TEST_F(NpcKit, EmptyChestSaysSoAfterOpening) {
    chest->itemData = nullptr;
    Walk(*chest, true);
    // This is the run's first interstitial request, so no ad comes up and the chest opens inside
    // this call. That is why log and sound are checked without a step in between.
    racer->Interract();
    EXPECT_TRUE(log.Contains("This chest contains nothing"));
    EXPECT_EQ(Sounds("ChestOpen"), 1);
}

// The farmer's lines run in order: answers 2 s after the first bubble, 1 s after later
// ones; the rewarded answer waits for the ad and goes on only when it was watched.
TEST_F(NpcKit, ConversationRunsInOrderAndTheRewardedAnswerWaitsForTheAd) {
    Walk(*farmer, true);
    ASSERT_TRUE(InteractShown());
    Tap(buttons().bInterract);
    Step();
    Conversation* talk = farmer->currentConversation();
    ASSERT_NE(talk, nullptr);
    // The talk hangs under the manager's object and not under the farmer's.
    EXPECT_EQ(talk->transform().parent(), &ConversationManager::Instance()->transform());
    EXPECT_FALSE(farmer->interractable);
    EXPECT_FALSE(InteractShown());
    EXPECT_TRUE(CutsceneUp());
    EXPECT_EQ(Sounds("Talking"), 1);
    ASSERT_NE(talk->currentBubble(), nullptr);
    // state() counts lines from 1, while the trace numbers the bubbles from 0: this first line is
    // state 1 and index 0.
    EXPECT_EQ(talk->state(), 1);
    // Hidden at 1.8 s and shown at 2.1 s, which puts the 2 s delay of the first answers between
    // the two checks.
    Seconds(1.8f);
    EXPECT_FALSE(Shown(talk->bYes));
    Seconds(0.3f);
    ASSERT_TRUE(Shown(talk->bYes));
    EXPECT_FALSE(Shown(talk->bNo));  // this line has no "no"
    EXPECT_EQ(talk->tYes.front()->text(), "Ha, right!");
    Seconds(1.5f);
    EXPECT_EQ(talk->currentBubble()->tInfo->text(), "Hey there, racer! Those bridges won't build themselves, you know.");

    Tap(talk->bYes);
    Step();
    EXPECT_EQ(talk->state(), 2);
    Bubble* second = talk->currentBubble();
    ASSERT_NE(second, nullptr);
    EXPECT_FLOAT_EQ(second->delay, 0.1f);
    EXPECT_FALSE(Shown(talk->bYes));
    // Just past the 1 s delay of later lines. This line offers the rewarded answer in place of the
    // plain yes.
    Seconds(1.1f);
    EXPECT_TRUE(Shown(talk->bYesReward));
    EXPECT_FALSE(Shown(talk->bYesFree));
    EXPECT_FALSE(Shown(talk->bYes));
    EXPECT_TRUE(Shown(talk->bNo));

    // A card closed early earns nothing: the same line stays.
    Tap(talk->bYesReward);
    EXPECT_TRUE(ads().rewardedVisible());
    Seconds(1);
    ads().network->CloseCard();
    Step();
    // Comparing with the same Bubble pointer shows that the talk neither advanced nor rebuilt its
    // line.
    EXPECT_EQ(talk->currentBubble(), second);
    Seconds(3);  // the ad network reloads

    Tap(talk->bYesReward);
    ASSERT_TRUE(ads().rewardedVisible());
    EXPECT_EQ(scene->time().timeScale(), 0.0f);
    // The ad runs on although the time scale is 0. At 3 s the card is still up; at 6 s it has
    // played to its end and the talk moves on.
    Seconds(3);
    EXPECT_EQ(talk->currentBubble(), second);  // still waiting for the ad
    Seconds(3);
    EXPECT_FALSE(ads().rewardedVisible());
    Step();
    EXPECT_EQ(talk->state(), 3);
    EXPECT_NE(talk->currentBubble(), second);

    Seconds(1.1f);
    Tap(talk->bYes);  // yes on the last line ends the talk
    Step();
    EXPECT_EQ(farmer->currentConversation(), nullptr);
    EXPECT_FALSE(CutsceneUp());

    int bubbles = 0, answers = 0;
    // Replays the whole talk from the trace: bubbles must come as 0, 1, 2. The four answers are
    // the four taps above: yes, the reward closed early, the reward watched, and the last yes.
    for (auto& j : trace.Lines("conversation")) {
        if (j["event"] == "bubble") {
            EXPECT_EQ(j["index"], bubbles);
            ++bubbles;
        }
        answers += j["event"] == "answer";
    }
    EXPECT_EQ(bubbles, 3);
    EXPECT_EQ(answers, 4);
}

TEST_F(NpcKit, NoClosesTheTalkAndTheFarmerWaitsUntilTheRacerComesBack) {
    Walk(*farmer, true);
    racer->Interract();
    Step();
    Conversation* talk = farmer->currentConversation();
    ASSERT_NE(talk, nullptr);
    Seconds(2.1f);
    // Moves on to the second line, since the first has no "no" to tap.
    Tap(talk->bYes);
    Seconds(1.1f);
    ASSERT_TRUE(Shown(talk->bNo));
    EXPECT_EQ(talk->bNo->object().GetComponentInChildren<engine::Text>(true)->text(), "No, thanks");
    Tap(talk->bNo);
    Step();
    EXPECT_EQ(farmer->currentConversation(), nullptr);
    EXPECT_FALSE(CutsceneUp());
    EXPECT_EQ(Sounds("ButtonBack"), 1);
    // The racer still stands beside the farmer, so the offer must not come back at once. Leaving
    // the area is what makes him interactable again.
    EXPECT_FALSE(farmer->interractable);
    EXPECT_FALSE(InteractShown());

    Walk(*farmer, false);
    EXPECT_TRUE(farmer->interractable);
    Walk(*farmer, true);
    EXPECT_TRUE(InteractShown());
    // Walking away mid-talk closes it too.
    racer->Interract();
    Step();
    EXPECT_NE(farmer->currentConversation(), nullptr);
    Walk(*farmer, false);
    EXPECT_EQ(farmer->currentConversation(), nullptr);
    EXPECT_FALSE(CutsceneUp());
    EXPECT_FALSE(InteractShown());
}

TEST_F(NpcKit, FrenchPlayersReadTheFarmerInFrench) {
    // Set before the talk begins, so its lines are created with French already chosen.
    ASSERT_TRUE(BVManager::instance()->i18nManager()->SetLanguage("fr"));
    Walk(*farmer, true);
    racer->Interract();
    Seconds(2.1f);
    Conversation* talk = farmer->currentConversation();
    ASSERT_NE(talk, nullptr);
    EXPECT_EQ(talk->tYes.front()->text(), "Ha, c'est vrai !");
    // Reads the full line from textToWrite(), so the check need not wait until the bubble's text
    // is complete; the English test reads tInfo and waits longer for it.
    EXPECT_EQ(talk->currentBubble()->textToWrite(), "Salut, coureur ! Ces ponts ne vont pas se construire tout seuls.");
}

}  // namespace
