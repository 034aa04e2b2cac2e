/*
 * Holds the movement rules of a racer as functions without state of their own: vertical speed,
 * rotation and boost end time belong to the caller and are changed by reference. Fall and Turn
 * advance those values by one time step, while Jump and Dive overwrite them at once and add sound
 * and animation.
 */
#include "game/control/RacerMotion.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/physics/CharacterMotor.h"
#include "game/control/TargetLockManager.h"
#include "game/core/BVBehaviour.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

bool RacerMotion::IsGrounded(const engine::KinematicCharacterMotor* motor) {
    // Without a motor the racer counts as airborne, so Fall keeps adding downward speed.
    return motor && motor->groundingStatus().isStableOnGround;
}

void RacerMotion::Fall(float& verticalSpeed, bool grounded, float gravity, float dt) {
    if (grounded)
        verticalSpeed = 0;
    else
        verticalSpeed -= gravity * dt;
}

void RacerMotion::Turn(Quaternion& rotation, Vector3 position, Vector3 lastVelocity, float dt) {
    // A locked facing takes priority; movement turns the racer only when this returns false.
    if (TargetLockManager* lock = TargetLockManager::Instance(); lock && lock->LockedFacing(position, rotation))
        return;
    Vector3 flat{lastVelocity.x, 0, lastVelocity.z};
    // Below 0.1 units per second the heading is kept, which also spares LookRotation a zero
    // vector.
    if (flat.x * flat.x + flat.z * flat.z > 0.01f)
        rotation = Quaternion::RotateTowards(rotation, Quaternion::LookRotation(flat, Vector3::up()), kTurnSpeed * dt);
}

void RacerMotion::Jump(BVBehaviour& racer, engine::KinematicCharacterMotor* motor, engine::Animator* animator,
                       float& verticalSpeed, float jumpForce) {
    verticalSpeed = jumpForce;
    // Without this the next Fall could still see the racer grounded and zero the launch speed.
    if (motor) motor->ForceUnground(kJumpUngroundSeconds);
    racer.PlaySoundEffect("Jump", 1, PitchRange{0.8f, 1.1f});
    if (animator) animator->SetTrigger("Jump");
}

void RacerMotion::Dive(BVBehaviour& racer, engine::Animator* animator, float& verticalSpeed, float& diveBoostEndTime,
                       float jumpForce) {
    diveBoostEndTime = racer.time().time() + kDiveBoostSeconds;
    // Lifts a fall but never cuts a faster rise: with jumpForce 20, -15 becomes 10 and 14 stays
    // 14.
    verticalSpeed = std::fmax(verticalSpeed, jumpForce * 0.5f);
    racer.PlaySoundEffect("Jump", 1, PitchRange{1.2f, 1.5f});
    if (animator) {
        animator->SetTrigger("Dive");
        animator->setSpeed(kDiveAnimationSpeed);
    }
}

void RacerMotion::EnableMotor(engine::KinematicCharacterMotor& motor, engine::Transform& t, bool enable) {
    motor.setEnabled(enable);  // the motor registers with the physics world while enabled
    t.setLocalScale(Vector3::one());
    motor.SetPosition(t.position(), true);
}

}  // namespace game
