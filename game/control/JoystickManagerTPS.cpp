/*
 * Polls the game state each Update and shows the move joystick and swipe area only during Playing.
 * Awake claims the scene slot that Instance() reads.
 */
#include "game/control/JoystickManagerTPS.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Joystick.h"
#include "game/control/CameraSwipeArea.h"
#include "game/core/Game.h"
#include "game/core/SceneSingleton.h"

namespace game {

LUMBER_COMPONENT(JoystickManagerTPS);

JoystickManagerTPS* JoystickManagerTPS::Instance() { return SceneInstanceSlot<JoystickManagerTPS>().get(); }

void JoystickManagerTPS::Awake() {
    BVBehaviour::Awake();
    ClaimSceneInstance(this, "JoystickManagerTPS");
    if (fullscreenJoystick) fullscreenJoystick->object().SetActive(false);
}

void JoystickManagerTPS::Update() {
    Game* g = game();
    // Without a game this is false, so both controls get hidden.
    bool playing = g && g->state() == Game::States::Playing;
    // Comparing first limits SetActive to real changes instead of calling it every frame.
    if (moveJoystick && moveJoystick->object().activeSelf() != playing) moveJoystick->object().SetActive(playing);
    if (cameraSwipeArea && cameraSwipeArea->object().activeSelf() != playing)
        cameraSwipeArea->object().SetActive(playing);
}

}  // namespace game
