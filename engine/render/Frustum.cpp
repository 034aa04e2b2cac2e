#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4x4& vp) {
    // Clip space keeps -w <= x, y, z <= w: each plane is the last row plus or minus another.
    for (int i = 0; i < 6; ++i) {
        int row = i / 2;
        float sign = i % 2 == 0 ? 1.0f : -1.0f;
        float* p = planes_[i];
        for (int c = 0; c < 4; ++c) p[c] = vp.m[c][3] + sign * vp.m[c][row];
        float len = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        if (len > 0)
            for (int c = 0; c < 4; ++c) p[c] /= len;
    }
}

bool Frustum::Intersects(Vector3 centre, float radius) const {
    for (const auto& p : planes_)
        if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
}

// The unit box's corners lie within half the summed column lengths of its centre.
float UnitMeshRadius(const Matrix4x4& m) {
    float r = 0;
    for (int c = 0; c < 3; ++c) r += std::sqrt(m.m[c][0] * m.m[c][0] + m.m[c][1] * m.m[c][1] + m.m[c][2] * m.m[c][2]);
    return 0.5f * r;
}

bool Frustum::IntersectsUnitMesh(const Matrix4x4& m) const {
    return Intersects({m.m[3][0], m.m[3][1], m.m[3][2]}, UnitMeshRadius(m));
}

bool Frustum::IntersectsSwept(Vector3 c, float r, Vector3 sweep) const {
    // Outside only when both ends of the sweep are beyond the same plane.
    for (const auto& p : planes_) {
        float d0 = p[0] * c.x + p[1] * c.y + p[2] * c.z + p[3];
        float d1 = d0 + p[0] * sweep.x + p[1] * sweep.y + p[2] * sweep.z;
        if (d0 < -r && d1 < -r) return false;
    }
    return true;
}

}  // namespace engine
