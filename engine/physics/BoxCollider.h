/*
 * Describes a box-shaped collider and reflects its size after the fields of the base collider.
 */
#pragma once
#include "engine/physics/Collider.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// Box of `size` (local units) around `center`.
class BoxCollider : public Collider {
public:
    Vector3 size() const { return size_; }
    void setSize(Vector3 s);
    ColliderShape shape() const override;

    template <class R>
    static void Reflect(R& r) {
        Collider::Reflect(r);
        r.Field("size", &BoxCollider::size_, kSizeRange);
    }

private:
    // Full edge lengths, unlike the half sizes that Bounds keeps in extents.
    Vector3 size_ = Vector3::one();
};

}  // namespace engine
