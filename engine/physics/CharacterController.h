#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Collider;

/// How the motor judged one movement or ground hit.
struct HitStabilityReport {
    bool isStable = false;
    bool validStepDetected = false;
    Collider* steppedCollider = nullptr;
    bool ledgeDetected = false;
};

/// What a character motor asks its controller, in this order every physics step:
/// BeforeCharacterUpdate, (ground probe) PostGroundingUpdate, UpdateRotation,
/// UpdateVelocity, (move) IsColliderValidForCollisions / OnGroundHit / OnMovementHit /
/// ProcessHitStabilityReport / OnDiscreteCollisionDetected, AfterCharacterUpdate.
class ICharacterController {
public:
    virtual ~ICharacterController() = default;
    virtual void BeforeCharacterUpdate(float /*dt*/) {}
    virtual void PostGroundingUpdate(float /*dt*/) {}
    /// `rotation` holds the current rotation; what is left there is the rotation after the step.
    virtual void UpdateRotation(Quaternion& /*rotation*/, float /*dt*/) {}
    /// `velocity` holds the motor's velocity; what is left there moves the capsule this step.
    virtual void UpdateVelocity(Vector3& /*velocity*/, float /*dt*/) {}
    virtual void AfterCharacterUpdate(float /*dt*/) {}
    /// False makes the motor pass through `collider`.
    virtual bool IsColliderValidForCollisions(Collider& /*collider*/) { return true; }
    virtual void OnGroundHit(Collider& /*collider*/, Vector3 /*normal*/, Vector3 /*point*/,
                             HitStabilityReport& /*report*/) {}
    virtual void OnMovementHit(Collider& /*collider*/, Vector3 /*normal*/, Vector3 /*point*/,
                               HitStabilityReport& /*report*/) {}
    virtual void ProcessHitStabilityReport(Collider& /*collider*/, Vector3 /*normal*/, Vector3 /*point*/,
                                           Vector3 /*atPosition*/, Quaternion /*atRotation*/,
                                           HitStabilityReport& /*report*/) {}
    /// A collider overlapping the capsule after the move.
    virtual void OnDiscreteCollisionDetected(Collider& /*collider*/) {}
};

}  // namespace engine
