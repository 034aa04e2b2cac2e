#pragma once
#include <cmath>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

/// Ground-plane helpers: horizontal distances and directions are measured between
/// flattened vectors. Every helper returns a new value.
class BvVectorExtensions {
public:
    /// (x, 0, z): the vector projected onto the horizontal plane.
    static engine::Vector3 ToFlattened(engine::Vector3 that);
    /// (x, 0, y): a 2D vector laid onto the ground (x to x, y to z).
    static engine::Vector3 ToFlatVector3XZ(engine::Vector2 that);
    /// (x, z).
    static engine::Vector2 ToFlatVector2(engine::Vector3 that);
    /// Distance between `a` and `b` on the ground plane (heights ignored).
    static float FlatDistance(engine::Vector3 a, engine::Vector3 b) {
        float dx = a.x - b.x, dz = a.z - b.z;
        return std::sqrt(dx * dx + dz * dz);
    }

    /// Copy of `v` with one component replaced.
    static engine::Vector3 SetX(engine::Vector3 v, float value);
    static engine::Vector3 SetY(engine::Vector3 v, float value);
    static engine::Vector3 SetZ(engine::Vector3 v, float value);
};

}  // namespace game
