#include <gtest/gtest.h>

#include "engine/math/Vector3.h"
#include "engine/render/MeshFactory.h"

namespace {

using engine::MeshKind;
using engine::Vector3;

// Back faces are culled, so every triangle of every mesh must wind the same way around its
// outward normal as the box does; one wound the other way shows the mesh's inside (a
// sphere lit from the far side).
TEST(MeshFactory, EveryTriangleWindsAroundItsOutwardNormal) {
    for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Cone,
                          MeshKind::Plane}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const engine::MeshData m = engine::BuildMesh(kind);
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

}  // namespace
