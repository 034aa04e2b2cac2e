#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

/// A box that feeds the navigation mesh: the box of `size` around `center`, or, when
/// `size` is zero, the BoxCollider on the same object.
class NavMeshBox : public Component {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; }
    Vector3 size() const { return size_; }
    void setSize(Vector3 s) { size_ = s; }

    template <class R>
    static void Reflect(R& r) {
        r.Field("center", &NavMeshBox::center_);
        r.Field("size", &NavMeshBox::size_, kSizeRange);
    }

private:
    Vector3 center_;
    Vector3 size_;
};

}  // namespace engine
