#pragma once
#include "engine/core/Component.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class KinematicCharacterMotor;
namespace physics_detail {
struct BodyProxy;
struct WorldImpl;
}  // namespace physics_detail

/// How AddForce and AddTorque apply their vector.
enum class ForceMode {
    Force,          ///< continuous, scaled by the step and divided by the mass
    Acceleration,   ///< continuous, scaled by the step, independent of the mass
    Impulse,        ///< instantaneous change of momentum (divided by the mass)
    VelocityChange  ///< instantaneous change of velocity
};

/// Axes a body may not move or turn along (bit flags for `constraints`).
enum RigidbodyConstraints : int {
    kFreezeNone = 0,
    kFreezePositionX = 2,
    kFreezePositionY = 4,
    kFreezePositionZ = 8,
    kFreezeRotationX = 16,
    kFreezeRotationY = 32,
    kFreezeRotationZ = 64,
    kFreezePosition = 14,
    kFreezeRotation = 112,
    kFreezeAll = 126,
};

/// A simulated body. Its colliders are the non-trigger colliders on its object and its
/// children (down to the next body). A dynamic body writes its pose to the transform after
/// every physics step; a kinematic one follows its transform. Setting the transform of a
/// dynamic body teleports it.
class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void setMass(float m);
    /// Linear drag: the velocity shrinks by 1 / (1 + drag * dt) per step.
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool g);
    bool isKinematic() const { return isKinematic_; }
    void setIsKinematic(bool k);
    bool freezeRotation() const { return (constraints_ & kFreezeRotation) == kFreezeRotation; }
    void setFreezeRotation(bool f);
    int constraints() const { return constraints_; }
    void setConstraints(int c);

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    /// Radians per second about each world axis.
    Vector3 angularVelocity() const;
    void setAngularVelocity(Vector3 w);
    /// The body's pose (the transform's world pose).
    Vector3 position() const { return transform().position(); }
    Quaternion rotation() const { return transform().rotation(); }
    void MovePosition(Vector3 p) { transform().setPosition(p); }
    void MoveRotation(Quaternion q) { transform().setRotation(q); }

    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    bool IsSleeping() const;
    void WakeUp();

    template <class R>
    static void Reflect(R& r) {
        r.Field("mass", &Rigidbody::mass_);
        r.Field("drag", &Rigidbody::drag_);
        r.Field("angularDrag", &Rigidbody::angularDrag_);
        r.Field("useGravity", &Rigidbody::useGravity_);
        r.Field("isKinematic", &Rigidbody::isKinematic_);
        r.Field("freezeRotation", &Rigidbody::freezeRotationField_);
        r.Field("constraints", &Rigidbody::constraints_);
    }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;

private:
    friend struct physics_detail::WorldImpl;
    friend class KinematicCharacterMotor;
    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeRotationField_ = false;
    int constraints_ = kFreezeNone;
    Vector3 velocity_;  // kept while the body is not simulated
    Vector3 angularVelocity_;
    physics_detail::BodyProxy* proxy_ = nullptr;
};

}  // namespace engine
