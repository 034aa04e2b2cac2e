/*
 * Stores a capsule's radius, height and axis for the collider base class, telling it of a change
 * through the setters alone.
 */
#pragma once
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// Capsule around `center`: `height` end to end along `direction` (0 x, 1 y, 2 z).
class CapsuleCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis);
    ColliderShape shape() const override;

    template <class R>
    static void Reflect(R& r) {
        Collider::Reflect(r);
        r.Field("radius", &CapsuleCollider::radius_, kSizeRange);
        r.Field("height", &CapsuleCollider::height_, kSizeRange);
        // Bound by member pointer, so a value loaded this way skips the clamp in setDirection;
        // shape() clamps when it reads the field.
        r.Field("direction", &CapsuleCollider::direction_);
    }

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

}  // namespace engine
