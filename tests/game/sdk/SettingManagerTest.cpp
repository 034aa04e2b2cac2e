/*
 * Taps through the settings panel among the built screens and checks that a tap reaches the stored
 * switch, the button's look and the service behind it. Platform values and content that the
 * screens read are set before Build(), and the panel is opened with Show() before its buttons are
 * tapped. The tests then compare the store, the tints and labels, and the state of the music,
 * haptics or debugging screen.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/sdk/HapticDevice.h"
#include "game/sdk/I18nManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/VibrationManager.h"
#include "tests/game/ui/ScreensWorld.h"

namespace {

using game::SettingManager;

// Reads the colour of the button's target graphic, which the panel sets to COLOR_ON or COLOR_OFF.
// The reference is dereferenced unchecked, so the button must exist.
engine::Color Tint(const engine::Ref<engine::Button>& b) { return b->targetGraphic()->color(); }

TEST(SettingsPanel, FreshInstallShowsEverySwitchOnAndATapTogglesItsStoredSwitch) {
    uitest::ScreensWorld w;
    w.Build();
    SettingManager& s = w.settings();
    s.Show();
    for (auto* b : {&s.bSoundEffect, &s.bSoundMusic, &s.bVibration}) {
        ASSERT_TRUE(*b);
        EXPECT_TRUE((*b)->object().activeSelf());
        EXPECT_EQ(Tint(*b), SettingManager::COLOR_ON);
    }
    EXPECT_TRUE(s.panelBts->activeSelf());
    w.Tap(s.bSoundEffect);
    EXPECT_FALSE(w.store().GetSoundEffect());
    EXPECT_EQ(Tint(s.bSoundEffect), SettingManager::COLOR_OFF);
    w.Tap(s.bSoundEffect);
    EXPECT_TRUE(w.store().GetSoundEffect());
    EXPECT_EQ(Tint(s.bSoundEffect), SettingManager::COLOR_ON);
    w.Tap(s.bClose);
    EXPECT_FALSE(s.isShown());
    s.Show();
    // The dark background is a second way to close the panel, so it is opened again to try this
    // one separately.
    w.Tap(s.bCloseBlackBG);
    EXPECT_FALSE(s.isShown());
}

TEST(SettingsPanel, MusicSwitchOffPausesAndOnResumesTheSameTrack) {
    uitest::ScreensWorld w;
    w.Build();
    engine::AudioSource* music = w.root->soundManager()->musicPlayer();
    ASSERT_NE(music, nullptr);
    // Lets the track move away from its start, so that resuming at the paused position can be told
    // apart from starting over at 0.
    w.scene->RunSeconds(0.5f);
    ASSERT_TRUE(music->isPlaying());
    w.settings().Show();
    w.Tap(w.settings().bSoundMusic);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(Tint(w.settings().bSoundMusic), SettingManager::COLOR_OFF);
    float at = music->time();
    w.scene->RunSeconds(0.5f);
    EXPECT_EQ(music->time(), at);
    w.Tap(w.settings().bSoundMusic);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip()->name(), "Home");
    // The position may move slightly while the tap is handled, hence the tolerance of 0.02 s.
    EXPECT_NEAR(music->time(), at, 0.02f);
}

TEST(SettingsPanel, VersionLabelDoubleTapOpensTheDebuggingScreen) {
    struct Case {
        const char* name;
        std::vector<float> gaps;  // seconds before each tap after the first
        int opens;
    };
    // A pair of taps has to fall within 0.3 s. In the last case the 0.4 s gap fails, but the
    // second tap begins a new pair, and the third follows it by 0.25 s, so the screen opens once.
    const Case cases[] = {
        {"0.2 s apart", {0.2f}, 1},
        {"0.4 s apart", {0.4f}, 0},
        {"third tap within 0.3 s of the second", {0.4f, 0.25f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        uitest::ScreensWorld w;
        w.Build();
        w.scene->RunSeconds(1);
        w.settings().Show();
        w.Tap(w.settings().bVersion);
        for (float g : c.gaps) {
            w.scene->RunSeconds(g);
            w.Tap(w.settings().bVersion);
        }
        EXPECT_EQ(w.network().debuggerOpenCount(), c.opens);
        EXPECT_EQ(w.network().debuggerVisible(), c.opens > 0);
    }
}

TEST(SettingsPanel, VersionLabelNamesTheAppAndSdkVersions) {
    uitest::ScreensWorld w;
    // Set before Build(), as the label is read straight after it and must already hold this
    // version.
    w.platform.applicationVersion = "2.3.4";
    w.Build();
    EXPECT_EQ(w.settings().tVersion->text(), "v2.3.4  sdk1.41.0");
}

struct TogglableHaptics : game::HapticDevice {
    int plays = 0;
    void Play(game::HapticPreset) override { ++plays; }
};

TEST(SettingsPanel, VibrationSwitchGivesATapOnlyWhenSwitchedOn) {
    TogglableHaptics h;
    // The device is declared before the world and so outlives it; it is still detached at the end,
    // to leave no pointer to a local for later tests.
    game::HapticDevice::Install(&h);
    uitest::ScreensWorld w;
    w.Build();
    w.settings().Show();
    w.Tap(w.settings().bVibration);
    EXPECT_FALSE(w.store().GetVibration());
    // Switching off stays silent. The count of 1 further down therefore belongs to the tap that
    // switched vibration on again.
    EXPECT_EQ(h.plays, 0);
    w.scene->RunSeconds(0.1f);
    w.Tap(w.settings().bVibration);
    EXPECT_TRUE(w.store().GetVibration());
    EXPECT_EQ(h.plays, 1);
    game::HapticDevice::Install(nullptr);
}

TEST(SettingsPanel, LanguageButtonCyclesLanguagesAndRelabelsTheScreens) {
    uitest::ScreensWorld w;
    w.Build();
    SettingManager& s = w.settings();
    ASSERT_TRUE(s.bLang->object().activeSelf());
    // The label is fetched once, before any language change, so the later checks prove that the
    // existing component is updated and not replaced.
    engine::Text* play = w.home->bPlay->object().GetComponentInChildren<engine::Text>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->text(), "Play");
    EXPECT_EQ(s.tLang->text(), "EN");
    s.Show();
    w.Tap(s.bLang);
    EXPECT_EQ(w.store().GetLanguage(), "fr");
    EXPECT_EQ(s.tLang->text(), "FR");
    EXPECT_EQ(play->text(), "Jouer");
    w.Tap(s.bLang);
    EXPECT_EQ(play->text(), "Play");
}

TEST(SettingsPanel, OneLanguageHidesTheLanguageButton) {
    uitest::ScreensWorld w;
    // Overwrites the copied table before Build() reads it. With one language there is nothing to
    // cycle through, yet the rest of the button panel must stay visible.
    w.content.Write("SDK/Localization.json", R"({"en": {"play": "Play"}})");
    w.Build();
    EXPECT_FALSE(w.settings().bLang->object().activeSelf());
    EXPECT_TRUE(w.settings().panelBts->activeSelf());
}

TEST(SettingsPanel, ScalerMatchesHeightOnLandscapeAndWidthOnPortrait) {
    // A 540 by 1168 screen matches width alone (0), while 1168 by 540 leans towards height with
    // 0.69. Each size gets a new world because it must be in place before Build().
    for (auto [wPx, hPx, match] : {std::tuple{540, 1168, 0.0f}, std::tuple{1168, 540, 0.69f}}) {
        uitest::ScreensWorld w;
        w.platform.screenWidth = wPx;
        w.platform.screenHeight = hPx;
        w.Build();
        EXPECT_FLOAT_EQ(w.settings().canvasScaler->matchWidthOrHeight, match);
    }
}

}  // namespace
