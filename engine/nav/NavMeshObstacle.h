#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Marks a box that paths go around (a hole in the mesh, widened by the agent radius): the
/// box of `size` around `center`, or, when `size` is zero, the BoxCollider on the same object.
class NavMeshObstacle : public Component {
public:
    Vector3 center() const { return center_; }
    void setCenter(Vector3 c) { center_ = c; }
    Vector3 size() const { return size_; }
    void setSize(Vector3 s) { size_ = s; }

    template <class R>
    static void Reflect(R& r) {
        r.Field("center", &NavMeshObstacle::center_);
        r.Field("size", &NavMeshObstacle::size_);
    }

private:
    Vector3 center_;
    Vector3 size_;
};

}  // namespace engine
