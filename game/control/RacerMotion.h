#pragma once
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Animator;
class KinematicCharacterMotor;
}  // namespace engine

namespace game {

class BVBehaviour;

/// The movement every racer shares, the user's and the AI's: gravity, turning, jump, dive
/// and the motor switch. Each controller keeps its own state and inputs and calls these.
struct RacerMotion {
    static constexpr float kTurnSpeed = 720;  // degrees per second
    static constexpr float kDiveBoost = 1.5f;  // move speed factor while the dive boost lasts
    static constexpr float kDiveBoostSeconds = 3;
    static constexpr float kDiveAnimationSpeed = 1.5f;
    static constexpr float kJumpUngroundSeconds = 0.1f;

    static bool IsGrounded(const engine::KinematicCharacterMotor* motor);
    /// Vertical speed after one step: none on the ground, else it falls by `gravity`.
    static void Fall(float& verticalSpeed, bool grounded, float gravity, float dt);
    static float MoveSpeed(float baseMoveSpeed, bool diveBoost) {
        return diveBoost ? baseMoveSpeed * kDiveBoost : baseMoveSpeed;
    }
    /// A locked target turns the racer at once; otherwise it turns toward its last run.
    static void Turn(engine::Quaternion& rotation, engine::Vector3 position, engine::Vector3 lastVelocity, float dt);
    /// Leaves the ground at `jumpForce`, with its sound and animation.
    static void Jump(BVBehaviour& racer, engine::KinematicCharacterMotor* motor, engine::Animator* animator,
                     float& verticalSpeed, float jumpForce);
    /// The one dive of a jump: a lift of half the jump, the boost for a while, its sound and animation.
    static void Dive(BVBehaviour& racer, engine::Animator* animator, float& verticalSpeed, float& diveBoostEndTime,
                     float jumpForce);
    /// Turns the character motor on or off where the racer stands.
    static void EnableMotor(engine::KinematicCharacterMotor& motor, engine::Transform& t, bool enable);
};

}  // namespace game
