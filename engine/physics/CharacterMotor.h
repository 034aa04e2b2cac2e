#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/CharacterController.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

class CapsuleCollider;
class Collider;

/// What the ground probe found.
struct CharacterGroundingReport {
    bool foundAnyGround = false;
    bool isStableOnGround = false;
    Vector3 groundNormal = Vector3::up();
    Vector3 groundPoint;
    Collider* groundCollider = nullptr;
};

/// Kinematic capsule mover. Every physics step (while enabled and registered with the
/// physics world, which happens on enable) it asks its controller for rotation and
/// velocity, probes the ground, sweeps the capsule against the world sliding along what
/// it hits, steps up small ledges, keeps to stable ground and pushes dynamic bodies. The
/// transform is set at the end of each step (no interpolation). The capsule is the
/// object's CapsuleCollider (added when missing), so triggers see it.
class KinematicCharacterMotor : public Component {
public:
    ICharacterController* controller() const { return controller_; }
    void setController(ICharacterController* c) { controller_ = c; }

    // Capsule, in the object's local space: bottom at the transform, centre at yOffset.
    float capsuleRadius() const { return capsuleRadius_; }
    float capsuleHeight() const { return capsuleHeight_; }
    float capsuleYOffset() const { return capsuleYOffset_; }
    void SetCapsuleDimensions(float radius, float height, float yOffset);
    CapsuleCollider* capsule() const { return capsule_.get(); }

    /// Steepest ground, in degrees from up, that counts as stable.
    float maxStableSlopeAngle() const { return maxStableSlopeAngle_; }
    void setMaxStableSlopeAngle(float deg) { maxStableSlopeAngle_ = deg; }
    float maxStepHeight() const { return maxStepHeight_; }
    void setMaxStepHeight(float h) { maxStepHeight_ = h; }
    /// Extra probe length below the capsule while airborne.
    float groundDetectionExtraDistance() const { return groundDetectionExtraDistance_; }
    void setGroundDetectionExtraDistance(float d) { groundDetectionExtraDistance_ = d; }
    /// Layers the capsule collides with (also limited by the layer matrix for its own layer).
    std::uint32_t collidableLayers() const { return collidableLayers_; }
    void setCollidableLayers(std::uint32_t mask) { collidableLayers_ = mask; }

    const CharacterGroundingReport& groundingStatus() const { return grounding_; }
    const CharacterGroundingReport& lastGroundingStatus() const { return lastGrounding_; }
    /// The velocity the controller edits in UpdateVelocity; kept between steps.
    Vector3 baseVelocity() const { return baseVelocity_; }
    void setBaseVelocity(Vector3 v) { baseVelocity_ = v; }
    /// The velocity the capsule moved with in the last step.
    Vector3 velocity() const { return velocity_; }

    Vector3 transientPosition() const { return position_; }
    Quaternion transientRotation() const { return rotation_; }
    Vector3 characterUp() const { return rotation_ * Vector3::up(); }
    Vector3 characterForward() const { return rotation_ * Vector3::forward(); }
    Vector3 characterRight() const { return rotation_ * Vector3::right(); }

    /// Moves at once (the transform too); `bypassInterpolation` is accepted for callers
    /// that expect it: poses are never interpolated.
    void SetPosition(Vector3 p, bool bypassInterpolation = true);
    void SetRotation(Quaternion q, bool bypassInterpolation = true);
    void SetPositionAndRotation(Vector3 p, Quaternion q, bool bypassInterpolation = true);
    /// No ground probing nor snapping for `time` seconds (and the next step at least).
    void ForceUnground(float time = 0.1f);
    bool MustUnground() const { return mustUnground_ || ungroundTimer_ > 0; }

    /// One step of `dt`; the physics world calls it.
    void Simulate(float dt);

    template <class R>
    static void Reflect(R& r) {
        r.Field("capsuleRadius", &KinematicCharacterMotor::capsuleRadius_, kSizeRange);
        r.Field("capsuleHeight", &KinematicCharacterMotor::capsuleHeight_, kSizeRange);
        r.Field("capsuleYOffset", &KinematicCharacterMotor::capsuleYOffset_);
        r.Field("maxStableSlopeAngle", &KinematicCharacterMotor::maxStableSlopeAngle_);
        r.Field("maxStepHeight", &KinematicCharacterMotor::maxStepHeight_);
        r.Field("groundDetectionExtraDistance", &KinematicCharacterMotor::groundDetectionExtraDistance_);
        r.Field("collidableLayers", &KinematicCharacterMotor::collidableLayers_);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Hit;
    bool Sweep(Vector3 from, Vector3 delta, Hit& hit);
    void ProbeGround(float dt);
    void Move(Vector3& velocity, float dt);
    bool TryStep(Vector3& pos, Vector3 horizontal, Hit& hit);
    void SolveOverlaps(Vector3 velocity);
    void MarkPhysicsDirty();
    bool IsStableNormal(Vector3 n) const;
    Vector3 CapsuleCenter(Vector3 footPosition) const { return footPosition + rotation_ * Vector3(0, capsuleYOffset_, 0); }
    void ApplyCapsule();
    void CommitPose();

    ICharacterController* controller_ = nullptr;
    Ref<CapsuleCollider> capsule_;
    float capsuleRadius_ = 0.5f;
    float capsuleHeight_ = 2.0f;
    float capsuleYOffset_ = 1.0f;
    float maxStableSlopeAngle_ = 60.0f;
    float maxStepHeight_ = 0.5f;
    float groundDetectionExtraDistance_ = 0.0f;
    std::uint32_t collidableLayers_ = 0xffffffffu;

    CharacterGroundingReport grounding_;
    CharacterGroundingReport lastGrounding_;
    Vector3 baseVelocity_;
    Vector3 velocity_;
    Vector3 position_;
    Quaternion rotation_;
    std::uint32_t seenVersion_ = 0;
    bool poseKnown_ = false;
    bool mustUnground_ = false;
    float ungroundTimer_ = 0;
};

/// The registry of simulated motors (kept by the scene's physics world).
class CharacterMotorSystem {
public:
    static void Register(KinematicCharacterMotor& motor);
    static void Unregister(KinematicCharacterMotor& motor);
};

}  // namespace engine
