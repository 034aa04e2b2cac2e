#pragma once
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Joystick;
}

namespace game {

class CameraSwipeArea;

/// Owner of the move joystick and the camera swipe area; shows them only while a level
/// is played. The first instance is kept.
class JoystickManagerTPS : public BVBehaviour {
public:
    static JoystickManagerTPS* Instance();

    engine::Ref<CameraSwipeArea> cameraSwipeArea;
    /// The joystick the racer is steered with.
    engine::Ref<engine::Joystick> moveJoystick;
    /// A second joystick, hidden on creation.
    engine::Ref<engine::Joystick> fullscreenJoystick;

    void Awake() override;
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("cameraSwipeArea", &JoystickManagerTPS::cameraSwipeArea);
        r.Field("moveJoystick", &JoystickManagerTPS::moveJoystick);
        r.Field("fullscreenJoystick", &JoystickManagerTPS::fullscreenJoystick);
    }
};

}  // namespace game
