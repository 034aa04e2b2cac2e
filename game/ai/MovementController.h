#pragma once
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
class Transform;
}  // namespace engine

namespace game {

/// What an AI racer's character motor asks each physics step while the motor is on (the
/// jump skill turns it on for a jump): the racer flies straight along its own facing at
/// its move speed, under gravity. On the ground the AI walks by its physics body instead.
class MovementController : public BVBehaviour,
                           public engine::ICharacterController,
                           public ISkilledCharacterController,
                           public ITeamEntity {
public:
    /// Receives "Grounded" and "Jump" (set by the AI racer when it equips a character).
    engine::Ref<engine::Animator> animator;
    float baseMoveSpeed = 8;
    float jumpForce = 16;
    float gravity = 70;

    bool canMove() const override { return _canMove; }
    void setCanMove(bool v) override { _canMove = v; }
    bool isInputEnabled() const override { return _isInputEnabled; }
    void setIsInputEnabled(bool v) override { _isInputEnabled = v; }
    /// Wanted horizontal direction: x is world X, y is world Z.
    engine::Vector2 moveInput() const { return _moveInput; }
    TeamSetter* teamSetter() const override { return _teamSetter.get(); }
    /// Current vertical speed (positive is up).
    float currentGravity() const { return _currentGravity; }
    engine::Vector3 currentVelocity() const { return _currentVelocity; }

    void SetCurrentGravity(float gravForce) override { _currentGravity = gravForce; }
    /// Not used by the AI: changes nothing.
    void AddOneFrameVelocity(engine::Vector3) override {}
    /// Jumps from stable ground; in the air only a permitted dive does something.
    void OnJumpInput();
    /// Faces `transformToWatch` at once, seen from above. `speed` is unused.
    void LookAt(engine::Transform* transformToWatch, float speed);
    void SetRotation(engine::Quaternion newRot);
    void SetPosition(engine::Vector3 newPos);
    /// Motor on or off: scale reset, motor placed at the object, registration follows.
    void EnablePhysics(bool enable) override;

    bool canDive() const { return _canDive; }
    void setCanDive(bool v) { _canDive = v; }
    float diveBoostEndTime = 0;
    bool HasDiveBoost() const;
    float GetMoveSpeed() const;

    // Character motor callbacks.
    void UpdateRotation(engine::Quaternion& rotation, float dt) override;
    void UpdateVelocity(engine::Vector3& velocity, float dt) override;
    void AfterCharacterUpdate(float dt) override;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("animator", &MovementController::animator);
        r.Field("baseMoveSpeed", &MovementController::baseMoveSpeed);
        r.Field("jumpForce", &MovementController::jumpForce);
        r.Field("gravity", &MovementController::gravity);
    }

private:
    void Jump();
    void Dive();
    bool IsGrounded() const;

    bool _canMove = true;
    bool _isInputEnabled = true;
    engine::Vector2 _moveInput;
    float _currentGravity = 0;
    engine::Ref<engine::KinematicCharacterMotor> _motor;
    engine::Ref<TeamSetter> _teamSetter;
    engine::Quaternion _currentRotation;
    engine::Vector3 _currentVelocity;
    bool _canDive = false;
};

}  // namespace game
