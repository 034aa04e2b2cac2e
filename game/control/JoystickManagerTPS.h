#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

/// Owner of the on-screen joystick and action buttons; the first instance is kept.
class JoystickManagerTPS : public BVBehaviour {
public:
    static JoystickManagerTPS* Instance();

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
    }
};

}  // namespace game
