#include <cstdlib>
#include <string>

#include "engine/render/Renderer.h"
#include "game/control/ControlSceneFixture.h"

namespace controltest {
namespace {

// Pictures of the game scene for eyeballing the framing (set LUMBER_SHOT_DIR, run under a display).
class ControlPictures : public ControlScene {};

TEST_F(ControlPictures, HomeAndRace) {
    const char* dir = std::getenv("LUMBER_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set LUMBER_SHOT_DIR to write pictures";
    engine::WindowOptions opt;
    opt.visible = false;
    engine::Renderer& renderer = engine::InstallRenderer(*scene, platform, opt, true);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display";
    Step(5);
    renderer.SaveScreenshot(std::string(dir) + "/home.png");
    Play();
    input().SetGamepadStick({0.3f, 1});
    Step(60);
    input().SetGamepadStick({0, 0});
    Step(30);
    renderer.SaveScreenshot(std::string(dir) + "/race.png");
}

}  // namespace
}  // namespace controltest
