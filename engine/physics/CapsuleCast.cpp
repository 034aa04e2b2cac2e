#include "engine/physics/CapsuleCast.h"

#include <LinearMath/btTransformUtil.h>

#include <algorithm>
#include <utility>
#include <cmath>

namespace engine::physics_detail {

namespace {

// What Bullet's continuous cast uses: it stops within this gap, gives up after this many
// advances, and takes no hit when the motion does not close the gap.
constexpr float kCastStopGap = 0.001f;
constexpr int kCastMaxAdvances = 64;
// Closer cores than this are penetrating: the direction out is Bullet's to choose.
constexpr float kCoreContact = 1e-3f;

btVector3 ClampToBox(const btVector3& p, const btVector3& half) {
    btVector3 q = p;
    q.setMax(-half);
    q.setMin(half);
    return q;
}

}  // namespace

// The squared distance from a point of the segment to the box is a convex piecewise
// quadratic in the segment parameter; its pieces break where a coordinate crosses a face
// plane. The minimum is the best of each piece's own minimum.
void SegmentBoxClosest(const btVector3& p0, const btVector3& p1, const btVector3& half, btVector3& onSegment,
                       btVector3& onBox) {
    btVector3 d = p1 - p0;
    float breaks[8];
    int n = 0;
    breaks[n++] = 0;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) continue;
        for (float face : {-half[i], half[i]}) {
            float s = (face - p0[i]) / d[i];
            if (s > 0 && s < 1) breaks[n++] = s;
        }
    }
    for (int i = 2; i < n; ++i)  // at most six: an insertion sort
        for (int j = i; j > 1 && breaks[j] < breaks[j - 1]; --j) std::swap(breaks[j], breaks[j - 1]);
    breaks[n] = 1;
    float bestS = 0, bestF = 1e30f;
    for (int k = 0; k < n; ++k) {
        float s0 = breaks[k], s1 = breaks[k + 1];
        btVector3 mid = p0 + d * (0.5f * (s0 + s1));
        // f(s) = A s^2 + B s + C over the axes outside the box on this piece.
        float A = 0, B = 0;
        for (int i = 0; i < 3; ++i) {
            float c;
            if (mid[i] > half[i]) c = half[i];
            else if (mid[i] < -half[i]) c = -half[i];
            else continue;
            A += d[i] * d[i];
            B += 2 * d[i] * (p0[i] - c);
        }
        float s = A > 1e-12f ? std::clamp(-B / (2 * A), s0, s1) : 0.5f * (s0 + s1);
        btVector3 q = p0 + d * s;
        float f = (q - ClampToBox(q, half)).length2();
        if (f < bestF) {
            bestF = f;
            bestS = s;
        }
    }
    onSegment = p0 + d * bestS;
    onBox = ClampToBox(onSegment, half);
}

bool CapsuleBoxDistance(const btVector3& a, const btVector3& b, float radius, const btBoxShape& box,
                        const btTransform& pose, float& distance, btVector3& normal) {
    btVector3 onSeg, onBox;
    SegmentBoxClosest(pose.invXform(a), pose.invXform(b), box.getHalfExtentsWithoutMargin(), onSeg, onBox);
    btVector3 gap = onSeg - onBox;
    float len = gap.length();
    if (len < kCoreContact) return false;
    distance = len - radius - box.getMargin();
    normal = pose.getBasis() * (gap / len);
    return true;
}

float CastSpin(const btConvexShape& shape, const btTransform& from, const btTransform& to) {
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(from, to, 1, linear, angular);
    return angular.length() * shape.getAngularMotionDisc();
}

CapsuleCastOutcome CastCapsuleBox(const btVector3& a, const btVector3& b, float radius, const btVector3& delta,
                                  float spin, const btBoxShape& box, const btTransform& pose, CapsuleCastResult& out) {
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    const float reach = radius + box.getMargin();
    const btMatrix3x3& basis = pose.getBasis();
    // Everything in the box's frame; the normal and point go back to the world at the end.
    btVector3 p0 = pose.invXform(a), p1 = pose.invXform(b);
    btVector3 v = delta * basis;

    btVector3 onSeg, onBox, n;
    float dist = 0;
    auto measure = [&](float lambda) {
        btVector3 shift = v * lambda;
        SegmentBoxClosest(p0 + shift, p1 + shift, half, onSeg, onBox);
        btVector3 gap = onSeg - onBox;
        float len = gap.length();
        if (len < kCoreContact) return false;
        n = gap / len;
        dist = len - reach;
        return true;
    };

    if (!measure(0)) return CapsuleCastOutcome::Unresolved;
    // Closing speed along the normal: the motion towards the box.
    if (-v.dot(n) + spin <= SIMD_EPSILON) return CapsuleCastOutcome::Miss;
    float lambda = 0, last = 0;
    for (int it = 0; dist > kCastStopGap; ++it) {
        float closing = -v.dot(n) + spin;
        if (closing <= SIMD_EPSILON) return CapsuleCastOutcome::Miss;
        lambda += dist / closing;
        if (lambda > 1 || lambda < 0 || lambda <= last) return CapsuleCastOutcome::Miss;
        last = lambda;
        if (!measure(lambda)) return CapsuleCastOutcome::Unresolved;
        if (it + 1 > kCastMaxAdvances) return CapsuleCastOutcome::Miss;
    }
    out.fraction = lambda;
    out.normal = basis * n;
    out.point = pose(onBox + n * box.getMargin());
    return CapsuleCastOutcome::Hit;
}

}  // namespace engine::physics_detail
