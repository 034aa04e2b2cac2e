/*
 * Turns joystick input into motion for a racer driven by a character motor. Update samples the
 * stick and blends the animator parameters; the motor callbacks then use that stored input to turn
 * and move the racer. UpdateVelocity writes _currentVelocity, which both the turning and the
 * animation code read back. _currentGravity carries vertical speed from step to step and is
 * changed by falling, jumps, dives and skills. The motor is given this controller in Awake and
 * released in OnDestroy.
 */
#include "game/control/PlayerControllerTPS.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Joystick.h"
#include "game/control/ButtonEventHandler.h"
#include "game/control/ButtonManagerTPS.h"
#include "game/control/CamTPS.h"
#include "game/control/CharacterTPS.h"
#include "game/control/JoystickManagerTPS.h"
#include "game/control/MotorPose.h"
#include "game/control/PlayerTPS.h"
#include "game/control/RacerMotion.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(PlayerControllerTPS);

using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

void PlayerControllerTPS::Awake() {
    BVBehaviour::Awake();
    _motor = GetComponent<engine::KinematicCharacterMotor>();
    _teamSetter = GetComponent<TeamSetter>();
    if (_motor) _motor->setController(this);
    ListenToGame();
    _canMove = true;
    _inputEnabled = true;
}

void PlayerControllerTPS::Start() { ListenToGame(); }

void PlayerControllerTPS::ListenToGame() {
    // Awake and Start both call this: Start is the second chance when no game was found in Awake,
    // and this guard keeps the handler from being added twice.
    if (_listenedGame) return;
    if (Game* g = game()) {
        _listenedGame = g;
        // Nothing to do on a state change yet; kept so the controller can react later.
        g->onStateChange().Add(this, [](Game::States) {});
    }
}

void PlayerControllerTPS::OnDestroy() {
    BVBehaviour::OnDestroy();
    // Cleared only while the motor still points here, so a controller installed later is not
    // removed by this one's destruction.
    if (_motor && _motor->controller() == this) _motor->setController(nullptr);
}

// Resolved through the player's current character on each call, so a swapped model is picked up
// without any notice to this class.
engine::Animator* PlayerControllerTPS::animator() const {
    PlayerTPS* p = player();
    CharacterTPS* c = p ? p->character() : nullptr;
    return c ? c->animator() : nullptr;
}

engine::KinematicCharacterMotor* PlayerControllerTPS::motor() const { return _motor.get(); }

bool PlayerControllerTPS::IsGrounded() const { return RacerMotion::IsGrounded(_motor.get()); }

void PlayerControllerTPS::Update() {
    Game* g = game();
    Game::States s = g ? g->state() : Game::States::None;
    // Zeroed first, so outside Playing and Win, or without a joystick, the racer gets no steering
    // instead of keeping the last input.
    moveInput_ = Vector2::zero();
    if (s == Game::States::Playing || s == Game::States::Win) {
        JoystickManagerTPS* j = JoystickManagerTPS::Instance();
        if (j && j->moveJoystick) moveInput_ = j->moveJoystick->Direction();
    }
    UpdateMoveAnimation(time().deltaTime());
    // Releasing the stick ends the boost early: a squared length under 0.01 is a length under 0.1,
    // and an end time of -1 is already past for HasDiveBoost.
    if (HasDiveBoost() && moveInput_.sqrMagnitude() < 0.01f) _diveBoostEndTime = -1;
}

void PlayerControllerTPS::UpdateMoveAnimation(float dt) {
    Vector3 dir = _currentVelocity.magnitude() > 0.00001f ? _currentVelocity.normalized() : Vector3::zero();
    float amount = moveInput_.magnitude();
    engine::Transform& body = transform().childCount() > 0 ? *transform().GetChild(0) : transform();
    // The velocity gives the direction and the stick gives the strength. Moving straight along the
    // body's forward with the stick at half gives (0, 0.5); moving along its right gives (0.5, 0).
    Vector2 target{engine::Mathf::Clamp(amount * Vector3::Dot(dir, body.right()), -1.0f, 1.0f),
                   engine::Mathf::Clamp(amount * Vector3::Dot(dir, body.forward()), -1.0f, 1.0f)};
    // Closes part of the gap each frame: 20% at dt 0.05. The clamp makes frames longer than 0.25 s
    // land on the target instead of overshooting it.
    float t = engine::Mathf::Clamp01(dt * 4);
    moveAnimatorParam_.x += (target.x - moveAnimatorParam_.x) * t;
    moveAnimatorParam_.y += (target.y - moveAnimatorParam_.y) * t;
    if (engine::Animator* a = animator()) {
        a->SetFloat("SpeedX", moveAnimatorParam_.x);
        a->SetFloat("SpeedY", moveAnimatorParam_.y);
    }
}

void PlayerControllerTPS::UpdateRotation(Quaternion& rotation, float dt) {
    RacerMotion::Turn(rotation, transform().position(), _currentVelocity, dt);
    _currentRotation = rotation;
}

void PlayerControllerTPS::UpdateVelocity(Vector3& velocity, float dt) {
    // Vertical speed is settled before it is used below. It is zeroed on the ground, so Jump has
    // to unground the motor or its launch speed would be lost here.
    RacerMotion::Fall(_currentGravity, IsGrounded(), gravity, dt);
    Vector3 dir;
    if (_inputEnabled) {
        Vector3 camForward = Vector3::forward();
        if (CamTPS* c = cam(); c && c->bvCamera) camForward = c->bvCamera->transform().forward();
        // Flattened so that a camera looking down neither slows the racer nor pushes it into the
        // ground. A camera facing +x turns stick (0, 1) into world +x.
        camForward.y = 0;
        // A camera looking straight up or down has no heading left, and LookRotation needs a
        // non-zero vector.
        if (camForward.sqrMagnitude() < 1e-8f) camForward = Vector3::forward();
        dir = Quaternion::LookRotation(camForward, Vector3::up()) * Vector3{moveInput_.x, 0, moveInput_.y};
    } else {
        dir = transform().forward();
    }
    // Only steering stops when _canMove is false; skill velocities and gravity are still added
    // below.
    Vector3 horizontal = _canMove ? dir * GetMoveSpeed() : Vector3::zero();
    velocity = horizontal + oneFrameVelocityTotal_ + Vector3::up() * _currentGravity;
    // Spent after one step, so a skill that wants a lasting push has to add its velocity again for
    // each step.
    oneFrameVelocityTotal_ = Vector3::zero();
    _currentVelocity = velocity;
}

void PlayerControllerTPS::AfterCharacterUpdate(float) {
    if (engine::Animator* a = animator()) a->SetBool("Grounded", IsGrounded());
}

void PlayerControllerTPS::SetDead(bool state) {
    _canMove = !state;
    if (engine::Animator* a = animator()) a->SetBool("Dead", state);
}

void PlayerControllerTPS::OnJumpInput() {
    if (!_canMove) return;
    if (IsGrounded())
        Jump();
    else if (_canDive)
        Dive();
}

void PlayerControllerTPS::Jump() {
    RacerMotion::Jump(*this, _motor.get(), animator(), _currentGravity, jumpForce);
}

void PlayerControllerTPS::Dive() {
    // Allows one dive until setCanDive(true) is called again; the jump button is disabled to
    // match.
    _canDive = false;
    RacerMotion::Dive(*this, animator(), _currentGravity, _diveBoostEndTime, jumpForce);
    if (ButtonManagerTPS* b = ButtonManagerTPS::Instance(); b && b->bJump && b->bJump->btn)
        b->bJump->btn->setInteractable(false);
}

bool PlayerControllerTPS::HasDiveBoost() const { return time().time() < _diveBoostEndTime; }

float PlayerControllerTPS::GetMoveSpeed() const { return RacerMotion::MoveSpeed(baseMoveSpeed, HasDiveBoost()); }

void PlayerControllerTPS::LookAt(engine::Transform* target, float) {
    MotorPose::LookAtFlat(_motor.get(), transform(), target);
}

void PlayerControllerTPS::SetRotation(Quaternion rotation) { MotorPose::SetRotation(_motor.get(), transform(), rotation); }

void PlayerControllerTPS::SetPosition(Vector3 position) { MotorPose::SetPosition(_motor.get(), transform(), position); }

void PlayerControllerTPS::EnablePhysics(bool enable) {
    if (_motor) RacerMotion::EnableMotor(*_motor, transform(), enable);
}

}  // namespace game
