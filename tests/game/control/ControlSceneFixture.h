/*
 * Builds the scene once per test, finds the game, racer and camera rig in it, and leaves the test
 * in the Home state. Tests then set input or change the state and ask for frames, since the
 * simulation advances only when frames are run. The member pointers are plain views into the scene
 * and must not be used after it is shut down.
 */
#pragma once
// The real game scene (content/Scenes/Game.json) on the simulated clock: services, camera
// rig, the user's racer on map 0, touch input. Input goes through the input system.
#include <gtest/gtest.h>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/platform/Platform.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"
#include "engine/storage/Preferences.h"
#include "game/control/CamTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/PlayerControllerTPS.h"
#include "game/control/PlayerTPS.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace controltest {

class ControlScene : public ::testing::Test, protected gametest::TestWorld {
protected:
    enginetest::LogCapture log;
    game::Game* gameC = nullptr;
    game::PlayerTPS* racer = nullptr;
    game::PlayerControllerTPS* controller = nullptr;
    game::CamTPS* rig = nullptr;

    void SetUp() override {
        OpenWorld(LUMBER_CONTENT_DIR);
        engine::SceneObject* proto = resources->LoadTemplate("Scenes/Game");
        ASSERT_NE(proto, nullptr);
        engine::SceneObject* root = scene->Instantiate(*proto);
        gameC = root->GetComponentInChildren<game::Game>(true);
        racer = root->GetComponentInChildren<game::PlayerTPS>(true);
        rig = root->GetComponentInChildren<game::CamTPS>(true);
        ASSERT_NE(gameC, nullptr);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so tests use these
        // pointers unchecked.
        ASSERT_NE(racer, nullptr);
        ASSERT_NE(rig, nullptr);
        controller = racer->controller.get();
        ASSERT_NE(controller, nullptr);
        Step(2);  // first frame: Home, map built, racer reset
        ASSERT_EQ(gameC->state(), game::Game::States::Home);
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, perhaps before there was a scene.
        if (scene) scene->Shutdown();
    }
    // The default frame is 0.02 s, so Step(50) is one simulated second.
    void Step(int frames = 1, float dt = 1.0f / 50) { scene->RunFrames(frames, dt); }
    engine::InputSystem& input() { return engine::InputSystem::Of(*scene); }
    void Play() {
        gameC->setState(game::Game::States::Playing);
        Step();
    }
    /// Points the player camera (and so the movement frame) along `yawDegrees`.
    void TurnCamera(float yawDegrees) {
        // The pitch is fixed at 40 degrees, so only the heading varies: at yaw 90, stick up means
        // running along +X.
        rig->playerVCam->transform().setRotation(engine::Quaternion::Euler(40, yawDegrees, 0));
        Step();
    }
    engine::Vector3 Flat(engine::Vector3 v) const { return {v.x, 0, v.z}; }
    float Yaw() const { return racer->transform().eulerAngles().y; }
};

}  // namespace controltest
