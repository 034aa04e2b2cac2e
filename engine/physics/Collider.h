#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Bounds.h"

namespace engine {

class Rigidbody;
class KinematicCharacterMotor;
namespace physics_detail {
struct ColliderProxy;
struct WorldImpl;
}  // namespace physics_detail

/// What a collider's shape is, in its own (unscaled) units.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 size = Vector3::one();  // box
    float radius = 0.5f;            // sphere, capsule
    float height = 2.0f;            // capsule, end to end
    int direction = 1;              // capsule axis: 0 x, 1 y, 2 z
};

/// Base of the box, sphere and capsule colliders. A collider belongs to the nearest
/// Rigidbody on its object or a parent and moves with it; without one it is static (it
/// still follows its transform when that moves). A trigger reports OnTriggerEnter/Exit
/// and blocks nothing. Enabling, disabling, a new layer or a new parent take effect at once.
class Collider : public Component {
public:
    /// Shape centre in the object's local space.
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    /// The body this collider belongs to, or null for a static collider.
    Rigidbody* attachedRigidbody() const;
    /// World-space box around the shape.
    Bounds bounds() const;
    /// World position of the shape's centre.
    Vector3 worldCenter() const { return transform().TransformPoint(center_); }
    /// The shape, in the collider's own units.
    virtual ColliderShape shape() const = 0;

    template <class R>
    static void Reflect(R& r) {
        r.Field("center", &Collider::center_);
        r.Field("isTrigger", &Collider::isTrigger_);
    }

    void OnEnable() override;
    void OnDisable() override;
    void OnTransformParentChanged() override;
    void OnLayerChanged() override;

protected:
    /// Subclasses call this when a shape field changes.
    void ShapeChanged();

private:
    friend struct physics_detail::WorldImpl;
    friend class KinematicCharacterMotor;
    Vector3 center_;
    bool isTrigger_ = false;
    physics_detail::ColliderProxy* proxy_ = nullptr;
    KinematicCharacterMotor* motor_ = nullptr;  // set when a motor moves this collider
};

}  // namespace engine
