#pragma once
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// Sphere of `radius` around `center` (scaled by the largest axis of the object's scale).
class SphereCollider : public Collider {
public:
    float radius() const { return radius_; }
    void setRadius(float r);
    ColliderShape shape() const override;

    template <class R>
    static void Reflect(R& r) {
        Collider::Reflect(r);
        r.Field("radius", &SphereCollider::radius_, kSizeRange);
    }

private:
    float radius_ = 0.5f;
};

}  // namespace engine
