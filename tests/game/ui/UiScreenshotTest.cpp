/*
 * Walks a single world through its screens with taps and direct calls, and captures a picture at
 * each stop. The order of the steps matters, because a shot starts from whatever state the
 * previous steps left behind. The automatic checks are modest: the file must save and some UI
 * quads must have been drawn, while layout and text fit are left to the eye.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/Renderer.h"
#include "game/sdk/I18nManager.h"
#include "tests/game/ui/ScreensWorld.h"

namespace {

// Draws every screen in a real window (Xvfb in CI) and writes ui-<screen>.png into the
// build folder, for a look by eye. Skipped without a display.
TEST(UiScreenshots, EveryScreenRenders) {
    uitest::ScreensWorld w({.ads = true, .skills = true});
    engine::WindowOptions opt;
    opt.visible = false;
    // Without vsync the frames do not wait for the display's refresh.
    opt.vsync = false;
    engine::Renderer& r = engine::InstallRenderer(*w.scene, w.platform, opt, true);
    // The test skips before Build, so a machine without a display does not build the screens.
    if (!r.hasDisplay()) GTEST_SKIP() << "no display (run under xvfb-run -a)";
    w.Build();
    const std::filesystem::path dir = LUMBER_BINARY_DIR;
    // Frames run before the capture, so a panel opened just before the call is drawn in the
    // picture.
    auto shot = [&](const char* name) {
        w.scene->RunFrames(2);
        EXPECT_TRUE(r.SaveScreenshot(dir / (std::string("ui-") + name + ".png")));
        EXPECT_GT(r.stats().uiQuads, 0) << name;
    };
    shot("home");
    w.home->SetSkillDescription("Dash: a burst of speed straight ahead.");
    shot("home-skill");
    w.home->skillDescription->SetActive(false);
    w.settings().Show();
    shot("settings");
    w.settings().Hide();
    w.Tap(w.home->bPlay);
    shot("game");
    w.gameC->Lose();
    shot("lose");
    w.Tap(w.lose->bRetry);
    w.gameC->Win();
    shot("win");
    // An interstitial needs an earlier request to arm it, and the Play tap above made one.
    w.ads().ShowInterstitial(nullptr, -1, true);
    shot("ad");
    // The ad card is closed first so that it does not cover the debugger in the next picture.
    w.network().CloseCard();
    w.network().ShowMediationDebugger();
    shot("debugger");
    w.Tap(w.network().debuggerClose);
    EXPECT_FALSE(w.network().debuggerVisible());
    // The longer French texts must fit too.
    w.root->i18nManager()->SetLanguage("fr");
    w.Tap(w.win->bNext);
    w.gameC->Lose();
    shot("lose-fr");
    w.Tap(w.inGame->bBack);
    w.gameC->setState(game::Game::States::Home);
    w.settings().Show();
    shot("settings-fr");
    w.settings().Hide();
    shot("home-fr");
    w.scene->Shutdown();
}

}  // namespace
