#include "engine/physics/SegmentCast.h"

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Bullet's point cast stops within 1 cm of a surface: a segment that comes no nearer than
// this misses, whatever the rounding.
constexpr float kClear = 0.02f;
// A segment that reaches this deep into a shape is a hit, whatever the rounding.
constexpr float kDeep = 0.005f;

// Whether the segment p + t d, t in [0, 1], meets the box of half extents h about the origin.
bool MeetsBox(const btVector3& p, const btVector3& d, const btVector3& h) {
    float lo = 0, hi = 1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (std::fabs(p[i]) > h[i]) return false;
            continue;
        }
        const float inv = 1 / d[i];
        float t0 = (-h[i] - p[i]) * inv, t1 = (h[i] - p[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
        if (lo > hi) return false;
    }
    return true;
}

SegmentOutcome Box(const btVector3& from, const btVector3& to, const btBoxShape& box, const btTransform& pose) {
    const btVector3 p = pose.invXform(from), d = pose.invXform(to) - p;
    const btVector3 h = box.getHalfExtentsWithMargin();
    const btVector3 clear = h + btVector3(kClear, kClear, kClear);
    // The grown box holds every point within kClear of the box.
    if (!MeetsBox(p, d, clear)) return SegmentOutcome::Miss;
    if (std::fabs(p.x()) <= clear.x() && std::fabs(p.y()) <= clear.y() && std::fabs(p.z()) <= clear.z())
        return SegmentOutcome::Unresolved;
    const btVector3 deep = h - btVector3(kDeep, kDeep, kDeep);
    if (deep.x() <= 0 || deep.y() <= 0 || deep.z() <= 0) return SegmentOutcome::Unresolved;
    return MeetsBox(p, d, deep) ? SegmentOutcome::Hit : SegmentOutcome::Unresolved;
}

SegmentOutcome Sphere(const btVector3& from, const btVector3& to, const btSphereShape& sphere,
                      const btTransform& pose) {
    const btVector3 c = pose.getOrigin() - from, d = to - from;
    const float r = sphere.getRadius();
    const float t = std::clamp(c.dot(d) / d.length2(), 0.0f, 1.0f);
    const float nearest = (d * t - c).length();
    if (nearest > r + kClear) return SegmentOutcome::Miss;
    if (c.length() <= r + kClear || r <= kDeep) return SegmentOutcome::Unresolved;
    return nearest < r - kDeep ? SegmentOutcome::Hit : SegmentOutcome::Unresolved;
}

}  // namespace

SegmentOutcome CastSegment(const btVector3& from, const btVector3& to, const btCollisionShape& shape,
                           const btTransform& pose) {
    if ((to - from).length2() < 1e-8f) return SegmentOutcome::Unresolved;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: return Box(from, to, static_cast<const btBoxShape&>(shape), pose);
        case SPHERE_SHAPE_PROXYTYPE: return Sphere(from, to, static_cast<const btSphereShape&>(shape), pose);
        default: return SegmentOutcome::Unresolved;
    }
}

}  // namespace engine::physics_detail
