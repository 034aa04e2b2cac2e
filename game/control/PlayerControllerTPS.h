#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "game/arena/TeamSetter.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/ISkilledCharacterController.h"

namespace engine {
class Animator;
class KinematicCharacterMotor;
}  // namespace engine

namespace game {

class Game;
class PlayerTPS;
class CamTPS;

/// Movement controller of the user's racer, called by its character motor every physics
/// step. The move joystick is read every frame and turned into a world direction relative
/// to the scene camera; skills add one-frame velocities; the move animation gets the
/// velocity seen from the racer's body.
class PlayerControllerTPS : public BVBehaviour,
                            public engine::ICharacterController,
                            public ISkilledCharacterController,
                            public ITeamEntity {
public:
    bool canMove() const override { return _canMove; }
    void setCanMove(bool b) override { _canMove = b; }
    /// When false the racer runs along its own forward vector (the dash turns it off).
    bool isInputEnabled() const override { return _inputEnabled; }
    void setIsInputEnabled(bool b) override { _inputEnabled = b; }
    /// Joystick direction of this frame: x right, y up on the screen; length at most 1.
    engine::Vector2 moveInput() const { return moveInput_; }
    /// The velocity handed to the motor in the last step.
    engine::Vector3 Velocity() const { return _currentVelocity; }
    /// Current vertical speed (positive is up).
    float currentGravity() const { return _currentGravity; }
    /// Smoothed "SpeedX" (x) and "SpeedY" (y).
    engine::Vector2 moveAnimatorParam() const { return moveAnimatorParam_; }
    TeamSetter* teamSetter() const override { return _teamSetter.get(); }

    float baseMoveSpeed = 10;
    float jumpForce = 20;
    float gravity = 70;

    /// Adds a velocity to the next motor step only (several add up).
    void AddOneFrameVelocity(engine::Vector3 velocity) override { oneFrameVelocityTotal_ += velocity; }
    /// Sets the vertical speed at once (the jump skill launches with it).
    void SetCurrentGravity(float gravForce) override { _currentGravity = gravForce; }
    /// Dead: no horizontal motion nor jump, dead pose. Gravity keeps acting.
    void SetDead(bool state);
    /// Jump button: jumps from stable ground (a dive in the air when allowed).
    void OnJumpInput();
    /// Faces `target` at once, seen from above. `speed` is unused.
    void LookAt(engine::Transform* target, float speed);
    /// Instant turn and teleport through the motor.
    void SetRotation(engine::Quaternion rotation);
    void SetPosition(engine::Vector3 position);
    /// Motor on or off: scale reset, motor placed at the object, registration follows.
    void EnablePhysics(bool enable) override;

    bool canDive() const { return _canDive; }
    void setCanDive(bool b) { _canDive = b; }
    bool HasDiveBoost() const;
    float GetMoveSpeed() const;

    // Character motor callbacks.
    void UpdateRotation(engine::Quaternion& rotation, float dt) override;
    void UpdateVelocity(engine::Vector3& velocity, float dt) override;
    void AfterCharacterUpdate(float dt) override;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("baseMoveSpeed", &PlayerControllerTPS::baseMoveSpeed);
        r.Field("jumpForce", &PlayerControllerTPS::jumpForce);
        r.Field("gravity", &PlayerControllerTPS::gravity);
    }

private:
    void Jump();
    void Dive();
    void UpdateMoveAnimation(float dt);
    void ListenToGame();
    engine::Animator* animator() const;
    engine::KinematicCharacterMotor* motor() const;
    bool IsGrounded() const;

    bool _canMove = true;
    bool _inputEnabled = true;
    engine::Vector2 moveInput_;
    engine::Quaternion _currentRotation;
    engine::Vector3 _currentVelocity;
    engine::Ref<engine::KinematicCharacterMotor> _motor;
    float _currentGravity = 0;
    engine::Vector2 moveAnimatorParam_;
    engine::Ref<TeamSetter> _teamSetter;
    engine::Vector3 oneFrameVelocityTotal_;
    bool _canDive = false;
    float _diveBoostEndTime = 0;
    engine::Ref<Game> _listenedGame;
};

}  // namespace game
