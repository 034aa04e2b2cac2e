/*
 * Supplies an AI racer's motor with rotation and velocity. Update turns the racer's facing into a
 * move input while the game is Playing; UpdateVelocity combines that input with the vertical speed
 * kept in `_currentGravity`, which jumps and dives also change. The velocity it stores is what
 * UpdateRotation passes on for turning. The shared racer rules live in RacerMotion and MotorPose,
 * and this class holds the state they work on.
 */
#include "game/ai/MovementController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/control/MotorPose.h"
#include "game/control/RacerMotion.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(MovementController);

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void MovementController::Awake() {
    BVBehaviour::Awake();
    _motor = GetComponent<engine::KinematicCharacterMotor>();
    _teamSetter = GetComponent<TeamSetter>();
    if (_motor) _motor->setController(this);
    _canMove = true;
    _isInputEnabled = true;
}

void MovementController::OnDestroy() {
    BVBehaviour::OnDestroy();
    // Only clears its own registration, so a controller that has since taken the motor over stays
    // connected.
    if (_motor && _motor->controller() == this) _motor->setController(nullptr);
}

bool MovementController::IsGrounded() const { return RacerMotion::IsGrounded(_motor.get()); }

void MovementController::Update() {
    Game* g = game();
    if (g && g->state() == Game::States::Playing) {
        Vector3 f = transform().forward();
        // The racer runs where it faces; the input's y holds world z.
        _moveInput = Vector2{f.x, f.z};
    } else {
        _moveInput = Vector2::zero();
    }
    // An input shorter than 0.1 (0.01 squared) ends the boost early, since -1 lies before any game
    // time.
    if (HasDiveBoost() && _moveInput.sqrMagnitude() < 0.01f) diveBoostEndTime = -1;
}

bool MovementController::HasDiveBoost() const { return time().time() < diveBoostEndTime; }

float MovementController::GetMoveSpeed() const { return RacerMotion::MoveSpeed(baseMoveSpeed, HasDiveBoost()); }

void MovementController::UpdateRotation(Quaternion& rotation, float dt) {
    // The user's lock turns every racer in the air toward the locked target (an AI racer too).
    RacerMotion::Turn(rotation, transform().position(), _currentVelocity, dt);
    _currentRotation = rotation;
}

void MovementController::UpdateVelocity(Vector3& velocity, float dt) {
    // Has to come first, because the vertical speed it updates goes into this step's velocity.
    RacerMotion::Fall(_currentGravity, IsGrounded(), gravity, dt);
    // Disabled input does not stop the racer: it keeps running along its facing. `_canMove` is
    // what stops it, and even then it still falls. Facing +z at speed 10 with a vertical speed of
    // -2 gives (0, -2, 10), or (0, -2, 0) when it may not move.
    Vector3 dir = _isInputEnabled ? Vector3{_moveInput.x, 0, _moveInput.y} : transform().forward();
    Vector3 horizontal = _canMove ? dir * GetMoveSpeed() : Vector3::zero();
    velocity = horizontal + Vector3::up() * _currentGravity;
    _currentVelocity = velocity;
}

void MovementController::AfterCharacterUpdate(float) {
    if (engine::Animator* a = animator.get()) a->SetBool("Grounded", IsGrounded());
}

void MovementController::OnJumpInput() {
    if (!_canMove) return;
    if (IsGrounded())
        Jump();
    else if (_canDive)
        Dive();
}

void MovementController::Jump() {
    RacerMotion::Jump(*this, _motor.get(), animator.get(), _currentGravity, jumpForce);
}

void MovementController::Dive() {
    // While this stays false, another press in the air does nothing.
    _canDive = false;
    RacerMotion::Dive(*this, animator.get(), _currentGravity, diveBoostEndTime, jumpForce);
}

void MovementController::LookAt(engine::Transform* transformToWatch, float) {
    MotorPose::LookAtFlat(_motor.get(), transform(), transformToWatch);
}

void MovementController::SetRotation(Quaternion newRot) { MotorPose::SetRotation(_motor.get(), transform(), newRot); }

void MovementController::SetPosition(Vector3 newPos) { MotorPose::SetPosition(_motor.get(), transform(), newPos); }

void MovementController::EnablePhysics(bool enable) {
    if (!_motor) return;
    // The motor flies the racer; its steered body waits, still, and takes over on landing
    // with the run the racer had.
    if (engine::Rigidbody* rb = GetComponent<engine::Rigidbody>()) {
        // Read while the motor is still in charge, before EnableMotor below. The vertical part is
        // dropped: a motor velocity of (3, -5, 4) hands the body (3, 0, 4).
        Vector3 run = enable ? Vector3::zero() : Vector3{_motor->velocity().x, 0, _motor->velocity().z};
        rb->setIsKinematic(enable);
        rb->setVelocity(run);
    }
    RacerMotion::EnableMotor(*_motor, transform(), enable);
}

}  // namespace game
