/*
 * Stages a few moments of the real game and writes them out as PNG screenshots for a person to
 * look at. Both tests skip themselves unless an output directory is set in the environment and the
 * renderer has a display. Each installs the renderer before its own first step, then alternates
 * input or direct changes to the scene with stepped frames, saving a picture after each stage. The
 * expectations in between check that the staging worked, so that a picture shows the moment it is
 * named after.
 */
#include <cstdlib>
#include <string>

#include "engine/render/Renderer.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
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
    ASSERT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/home.png"));
    Play();
    const engine::Vector3 start = racer->transform().position();
    input().SetGamepadStick({0.3f, 1});
    Step(60);
    input().SetGamepadStick({0, 0});
    Step(30);
    EXPECT_EQ(gameC->state(), game::Game::States::Playing);
    // The stick was held for 60 frames of 1/50 s, or 1.2 s, so 1 unit only tells running from
    // standing still.
    EXPECT_GT((racer->transform().position() - start).magnitude(), 1.0f) << "the stick moved the racer";
    ASSERT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/race.png"));
}

// A carried stack of 8, a half-built bridge and the win card, in a portrait or a
// landscape window (LUMBER_SHOT_LANDSCAPE=1).
TEST_F(ControlPictures, StackBridgeAndWin) {
    const char* dir = std::getenv("LUMBER_SHOT_DIR");
    if (!dir) GTEST_SKIP() << "set LUMBER_SHOT_DIR to write pictures";
    engine::WindowOptions opt;
    opt.visible = false;
    // Only the variable's presence counts: LUMBER_SHOT_LANDSCAPE=0 selects landscape too.
    if (std::getenv("LUMBER_SHOT_LANDSCAPE")) {
        opt.width = 1280;
        opt.height = 720;
    }
    engine::Renderer& renderer = engine::InstallRenderer(*scene, platform, opt, true);
    if (!renderer.hasDisplay()) GTEST_SKIP() << "no display";
    Step(5);
    Play();
    Step(5);
    ASSERT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/start.png"));
    game::TeamPlayer* me = racer->teamPlayer();
    auto* proto = resources->Load<game::BridgePlank>("Arena/Plank");
    for (int i = 0; i < 8; ++i) {
        auto* p = scene->Instantiate(*proto, racer->transform().position(), engine::Quaternion::identity(),
                                     &gameC->map()->transform());
        // The plank gets the racer's team before it is picked up, so it joins the stack as one of
        // the team's own.
        p->SetTeam(me->team());
        p->Pickup(*me);
    }
    input().SetGamepadStick({0.6f, 0.4f});
    Step(40);
    input().SetGamepadStick({0, 0});
    Step(3);
    EXPECT_EQ(me->stack->Count(), 8);
    ASSERT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/stack8.png"));
    game::MapZone* zone = gameC->map()->GetZoneByNumber(1);
    game::Bridge* bridge = zone->GetBridgesByTeam(me->team()).front();
    // Integer division rounds down, so a length of 9 gives 4. The stack holds 8 planks, enough for
    // lengths up to 17.
    const int half = bridge->_length / 2;
    for (int i = 0; i < half; ++i) bridge->AddPlankToBridge(me->stack->RemoveLastPlank(), true);
    racer->SetPosition(bridge->transform().position() + engine::Vector3{0, 0, -1.5f});
    Step(40);
    EXPECT_GE(bridge->plankCount(), half);  // standing at its foot may lay one more
    ASSERT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/half-bridge.png"));
    for (const auto& z : gameC->map()->mapZones)
        if (z->isWinZone) {
            // With a depth of 10 the offset is 5 - 0.6 = 4.4 back from the centre, 0.6 inside the
            // near edge.
            racer->SetPosition(z->zoneCenter() - engine::Vector3{0, 0, z->zoneDepth() / 2 - 0.6f});  // just in
            Step(2);
            z->ApplyZone(*me);
        }
    Step(50);
    EXPECT_EQ(gameC->state(), game::Game::States::Win);
    ASSERT_TRUE(renderer.SaveScreenshot(std::string(dir) + "/win.png"));
}

}  // namespace
}  // namespace controltest
