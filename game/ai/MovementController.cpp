#include "game/ai/MovementController.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/control/MotorPose.h"
#include "game/control/TargetLockManager.h"
#include "game/core/Game.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"

namespace game {

LUMBER_COMPONENT(MovementController);

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

namespace {
constexpr float kTurnSpeed = 720;  // degrees per second
constexpr float kDiveBoost = 1.5f;
}  // namespace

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
    if (_motor && _motor->controller() == this) _motor->setController(nullptr);
}

bool MovementController::IsGrounded() const { return _motor && _motor->groundingStatus().isStableOnGround; }

void MovementController::Update() {
    Game* g = game();
    if (g && g->state() == Game::States::Playing) {
        Vector3 f = transform().forward();
        _moveInput = Vector2{f.x, f.z};
    } else {
        _moveInput = Vector2::zero();
    }
    if (HasDiveBoost() && _moveInput.sqrMagnitude() < 0.01f) diveBoostEndTime = -1;
}

bool MovementController::HasDiveBoost() const { return time().time() < diveBoostEndTime; }

float MovementController::GetMoveSpeed() const { return HasDiveBoost() ? baseMoveSpeed * kDiveBoost : baseMoveSpeed; }

void MovementController::UpdateRotation(Quaternion& rotation, float dt) {
    // The user's lock turns every racer in the air toward the locked target at once (an
    // AI racer too); otherwise the racer turns toward where it went in the last step.
    if (TargetLockManager* lock = TargetLockManager::Instance();
        lock && lock->LockedFacing(transform().position(), rotation)) {
        _currentRotation = rotation;
        return;
    }
    Vector3 flat{_currentVelocity.x, 0, _currentVelocity.z};
    if (flat.x * flat.x + flat.z * flat.z > 0.01f) {
        rotation = Quaternion::RotateTowards(rotation, Quaternion::LookRotation(flat, Vector3::up()), kTurnSpeed * dt);
    }
    _currentRotation = rotation;
}

void MovementController::UpdateVelocity(Vector3& velocity, float dt) {
    if (IsGrounded())
        _currentGravity = 0;
    else
        _currentGravity -= gravity * dt;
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
    _currentGravity = jumpForce;
    if (_motor) _motor->ForceUnground(0.1f);
    if (BVManager* m = bvManager(); m && m->soundManager())
        m->soundManager()->PlayEffect("Jump", 1, scene().random().Range(0.8f, 1.1f), "", 0.03f);
    if (engine::Animator* a = animator.get()) a->SetTrigger("Jump");
}

void MovementController::Dive() {
    _canDive = false;
    diveBoostEndTime = time().time() + 3;
    _currentGravity = std::fmax(_currentGravity, jumpForce * 0.5f);
    if (BVManager* m = bvManager(); m && m->soundManager())
        m->soundManager()->PlayEffect("Jump", 1, scene().random().Range(1.2f, 1.5f), "", 0.03f);
    if (engine::Animator* a = animator.get()) {
        a->SetTrigger("Dive");
        a->setSpeed(1.5f);
    }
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
        Vector3 run = enable ? Vector3::zero() : Vector3{_motor->velocity().x, 0, _motor->velocity().z};
        rb->setIsKinematic(enable);
        rb->setVelocity(run);
    }
    _motor->setEnabled(enable);  // the motor registers with the physics world while enabled
    transform().setLocalScale({1, 1, 1});
    _motor->SetPosition(transform().position(), true);
}

}  // namespace game
