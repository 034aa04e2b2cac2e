/*
 * Taps through the screens as a player would and checks that game state, visible panels, map,
 * music and level text change together. Races are not driven: Lose and Win are called directly to
 * reach the end screens. Tests that concern ads or the lack of them build the world with ads
 * switched on, and rely on the rule that a first interstitial request arms the gate and a later
 * one can show. Level numbers start at 1, while map and clip names start at 0.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Text.h"
#include "game/sdk/NoInternetManager.h"
#include "tests/game/ui/ScreensWorld.h"

namespace {

using States = game::Game::States;

// A missing player or clip ends up as a failed comparison in the caller instead of a null
// dereference.
std::string MusicName(uitest::ScreensWorld& w) {
    engine::AudioSource* m = w.root->soundManager()->musicPlayer();
    return m && m->clip() ? m->clip()->name() : "";
}

TEST(UiFlow, HomeShowsFirstAndPlayStartsTheRaceAtOnce) {
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    EXPECT_EQ(w.gameC->state(), States::Home);
    EXPECT_TRUE(w.home->object().activeSelf());
    EXPECT_EQ(MusicName(w), "Home");
    // Long past the interval: the first request still only arms the gate.
    w.scene->RunSeconds(25);
    w.Tap(w.home->bPlay);
    EXPECT_EQ(w.gameC->state(), States::Playing);
    EXPECT_FALSE(w.ads().interstitialVisible());
    EXPECT_EQ(w.network().showing(), game::ads::AdFormat::None);
    // The armed gate is the trace that Play did make a request, even though no ad came up.
    EXPECT_TRUE(w.ads().canDisplayInterstitial());
    EXPECT_FALSE(w.home->object().activeSelf());
    EXPECT_TRUE(w.inGame->object().activeSelf());
    EXPECT_EQ(MusicName(w), "Map0");
    EXPECT_EQ(w.inGame->tLevel->text(), "Level 1");
}

TEST(UiFlow, RetryGoesLoseHomePlayingInOneContinuationAndRebuildsTheMapOnce) {
    uitest::ScreensWorld w;
    w.Build();
    w.Tap(w.home->bPlay);
    w.gameC->Lose();
    ASSERT_EQ(w.gameC->state(), States::Lose);
    w.scene->RunFrames(1);
    std::vector<States> seen;
    // The listener is added after Lose, so the list holds the retry's transitions and not the ones
    // leading up to it.
    w.gameC->onStateChange().Add([&](States s) { seen.push_back(s); });
    // The old map is kept as an address to compare with and is not dereferenced after the retry.
    const game::Map* before = w.gameC->map();
    int resets = w.racer->resetCount();
    w.Tap(w.lose->bRetry);
    // The whole list is compared, so a repeated Home or an extra state fails as well as a missing
    // one. In the same way a second racer reset would give resets + 2.
    EXPECT_EQ(seen, (std::vector<States>{States::Home, States::Playing}));
    EXPECT_NE(w.gameC->map(), before);
    EXPECT_EQ(w.racer->resetCount(), resets + 1);
    EXPECT_EQ(w.MapLevel(), "Level0");
    EXPECT_FALSE(w.home->object().activeSelf());
    EXPECT_FALSE(w.lose->object().activeSelf());
    EXPECT_TRUE(w.inGame->object().activeSelf());
}

TEST(UiFlow, NextLoadsTheMapOfTheAdvancedLevel) {
    uitest::ScreensWorld w;
    w.Build();
    w.Tap(w.home->bPlay);
    EXPECT_EQ(w.MapLevel(), "Level0");
    w.gameC->Win();
    ASSERT_EQ(w.gameC->state(), States::Win);
    // The stored level is already 2 before Next is tapped, so the button has to load the map for
    // level 2, which is "Level1".
    EXPECT_EQ(w.data->GetLevel(), 2);
    w.scene->RunFrames(1);
    w.Tap(w.win->bNext);
    EXPECT_EQ(w.gameC->state(), States::Playing);
    EXPECT_EQ(w.MapLevel(), "Level1");
    EXPECT_EQ(MusicName(w), "Map1");
    EXPECT_EQ(w.inGame->tLevel->text(), "Level 2");
}

TEST(UiFlow, BackGoesHomeKeepingTheMapMusicAndReportsNoRaceEnd) {
    uitest::ScreensWorld w;
    w.Build();
    w.Tap(w.home->bPlay);
    w.scene->RunFrames(1);
    // The baseline is taken after the race has started, so a change found later can come only from
    // leaving it.
    int played = w.store().GetLevelPlayed();
    w.Tap(w.inGame->bBack);
    EXPECT_EQ(w.gameC->state(), States::Home);
    EXPECT_TRUE(w.home->object().activeSelf());
    // The home screen played "Home" at startup, but coming back from a race leaves the map's clip
    // in the player.
    EXPECT_EQ(MusicName(w), "Map0");
    EXPECT_EQ(w.store().GetLevelPlayed(), played);
    EXPECT_TRUE(w.root->HasGameStarted);
}

TEST(UiFlow, SkillDescriptionPanelShowsTheText) {
    uitest::ScreensWorld w;
    w.Build();
    ASSERT_TRUE(w.home->skillDescription);
    EXPECT_FALSE(w.home->skillDescription->activeSelf());
    // One call fills in the text and also opens the panel, which is hidden after Build.
    w.home->SetSkillDescription("Dash forward");
    EXPECT_TRUE(w.home->skillDescription->activeSelf());
    EXPECT_EQ(w.home->tSkillDescr->text(), "Dash forward");
}

TEST(UiFlow, SettingsButtonOpensThePanelWithoutAnAd) {
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    EXPECT_FALSE(w.settings().isShown());
    w.Tap(w.home->bSetting);
    EXPECT_TRUE(w.settings().isShown());
    // A request would have armed the gate, as the Play tap does in the first test, so false here
    // means the settings button made none.
    EXPECT_FALSE(w.ads().canDisplayInterstitial());
}

TEST(UiFlow, HomeLeavesTheNoInternetOverlayAloneWhileAnAdIsUp) {
    uitest::ScreensWorld w({.ads = true});
    w.Build();
    engine::SceneObject* overlay = w.root->noInternetManager()->canvas.get();
    ASSERT_NE(overlay, nullptr);
    w.platform.networkReachable = false;
    w.scene->RunFrames(1);
    EXPECT_TRUE(overlay->activeSelf());
    // An ad comes up on the home screen (the settings privacy flow or a later request).
    w.ads().ShowInterstitial(nullptr);  // arms
    w.scene->RunFrames(1);
    // This second request must really show the ad. Without it the overlay would have no reason to
    // stay, so the test stops here on failure.
    ASSERT_TRUE(w.ads().ShowInterstitial(nullptr, -1, true));
    w.platform.networkReachable = true;
    // The network is back, yet the overlay stays up for as long as the ad does. One frame after
    // the card closes it goes, which shows that the ad was what held it.
    w.scene->RunFrames(2);
    EXPECT_TRUE(overlay->activeSelf());
    w.network().CloseCard();
    w.scene->RunFrames(1);
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
