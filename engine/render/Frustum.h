#pragma once
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace engine {

/// The six planes of a view-projection (perspective or orthographic), for culling whole
/// meshes before they reach the GPU. Conservative: a sphere that merely touches a plane
/// counts as inside.
/// A radius around the unit mesh's centre (centred box of size 1) under `meshToWorld` that
/// holds all of it, sheared frames included.
float UnitMeshRadius(const Matrix4x4& meshToWorld);

class Frustum {
public:
    Frustum() = default;
    explicit Frustum(const Matrix4x4& viewProj);

    bool Intersects(Vector3 centre, float radius) const;
    /// Whether the sphere moved along `sweep` (anywhere from its place to its place plus
    /// `sweep`) may be seen: a shadow caster's shadow reaches the view only so.
    bool IntersectsSwept(Vector3 centre, float radius, Vector3 sweep) const;
    /// Whether the unit mesh (centred box of size 1) under `meshToWorld` may be seen.
    bool IntersectsUnitMesh(const Matrix4x4& meshToWorld) const;

private:
    float planes_[6][4] = {};  // inside where dot(xyz, p) + w >= 0
};

}  // namespace engine
