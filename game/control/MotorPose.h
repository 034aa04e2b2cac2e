#pragma once
#include "engine/core/Transform.h"
#include "engine/physics/CharacterMotor.h"

namespace game {

/// Moves a racer through its character motor, so that the motor takes the new pose at
/// once, or through its transform when it has no motor.
struct MotorPose {
    static void SetPosition(engine::KinematicCharacterMotor* motor, engine::Transform& t, engine::Vector3 p) {
        if (motor)
            motor->SetPosition(p, true);
        else
            t.setPosition(p);
    }
    static void SetRotation(engine::KinematicCharacterMotor* motor, engine::Transform& t, engine::Quaternion q) {
        if (motor)
            motor->SetRotation(q, true);
        else
            t.setRotation(q);
    }
    /// Turns about the vertical axis to face `target`; nothing when it is straight above or below.
    static void LookAtFlat(engine::KinematicCharacterMotor* motor, engine::Transform& t, const engine::Transform* target) {
        if (!target) return;
        engine::Vector3 d = target->position() - t.position();
        d.y = 0;
        if (d.sqrMagnitude() > 1e-8f) SetRotation(motor, t, engine::Quaternion::LookRotation(d, engine::Vector3::up()));
    }
};

}  // namespace game
