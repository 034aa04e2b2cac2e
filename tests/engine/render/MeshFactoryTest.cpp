#include <gtest/gtest.h>

#include <algorithm>

#include "engine/math/Vector3.h"
#include "engine/render/MeshFactory.h"

namespace {

using engine::MeshKind;
using engine::Vector3;

// Back faces are culled, so every triangle of every mesh must wind the same way around its
// outward normal as the box does; one wound the other way shows the mesh's inside (a
// sphere lit from the far side).
constexpr MeshKind kKinds[] = {MeshKind::Box,      MeshKind::Sphere, MeshKind::Capsule,
                               MeshKind::Cylinder, MeshKind::Cone,   MeshKind::Plane};

TEST(MeshFactory, EveryTriangleWindsAroundItsOutwardNormal) {
    for (MeshKind kind : kKinds)
    for (engine::MeshDetail detail : {engine::MeshDetail::Full, engine::MeshDetail::Shadow}) {
        SCOPED_TRACE(static_cast<int>(kind) * 10 + static_cast<int>(detail));
        const engine::MeshData m = engine::BuildMesh(kind, detail);
        auto pos = [&](std::uint32_t i) { return Vector3{m.vertices[i * 6], m.vertices[i * 6 + 1], m.vertices[i * 6 + 2]}; };
        auto nrm = [&](std::uint32_t i) { return Vector3{m.vertices[i * 6 + 3], m.vertices[i * 6 + 4], m.vertices[i * 6 + 5]}; };
        int wrong = 0, checked = 0;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const std::uint32_t a = m.indices[t], b = m.indices[t + 1], c = m.indices[t + 2];
            const Vector3 face = Vector3::Cross(pos(b) - pos(a), pos(c) - pos(a));
            if (face.sqrMagnitude() < 1e-12f) continue;  // the poles' collapsed triangles
            ++checked;
            if (Vector3::Dot(face, nrm(a) + nrm(b) + nrm(c)) <= 0) ++wrong;
        }
        EXPECT_GT(checked, 0);
        EXPECT_EQ(wrong, 0) << "of " << checked;
    }
}

// The shadow map draws the coarse meshes while the camera sees the full ones: a coarse vertex
// off the full surface would stick out of it and shadow its own lit side.
TEST(MeshFactory, ShadowMeshesAreCoarserAndTheirCornersLieOnTheFullMesh) {
    for (MeshKind kind : kKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const engine::MeshData full = engine::BuildMesh(kind), coarse = engine::BuildMesh(kind, engine::MeshDetail::Shadow);
        EXPECT_LE(coarse.indices.size(), full.indices.size());
        if (kind != MeshKind::Box && kind != MeshKind::Plane) {
            EXPECT_LT(coarse.indices.size() * 2, full.indices.size() + 200);
        }
        for (std::size_t i = 0; i < coarse.vertexCount(); ++i) {
            const Vector3 p{coarse.vertices[i * 6], coarse.vertices[i * 6 + 1], coarse.vertices[i * 6 + 2]};
            float best = 1e9f;
            for (std::size_t j = 0; j < full.vertexCount(); ++j)
                best = std::min(best, (Vector3{full.vertices[j * 6], full.vertices[j * 6 + 1], full.vertices[j * 6 + 2]} - p).sqrMagnitude());
            EXPECT_LT(best, 1e-10f) << "vertex " << i;
        }
    }
}

}  // namespace
