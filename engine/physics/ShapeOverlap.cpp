#include "engine/physics/ShapeOverlap.h"

#include "engine/physics/CapsuleCast.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <cmath>

namespace engine::physics_detail {

namespace {

// Each test's slack is the distance between the cores less their margins (apart), or how far
// that is inside (overlapping): it changes no faster than the shapes move.
bool SphereSphere(const btSphereShape& a, const btTransform& ta, const btSphereShape& b, const btTransform& tb,
                  float& slack) {
    float r = a.getRadius() + b.getRadius();
    float d2 = (ta.getOrigin() - tb.getOrigin()).length2();
    slack = std::fabs(std::sqrt(d2) - r);
    return d2 <= r * r;
}

// The box with its margin rounded over the core, as the sphere-box algorithm sees it.
bool SphereBox(const btSphereShape& s, const btTransform& ts, const btBoxShape& box, const btTransform& tb,
               float& slack) {
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    btVector3 local = tb.invXform(ts.getOrigin());
    btVector3 closest = local;
    closest.setMax(-half);
    closest.setMin(half);
    float r = s.getRadius() + box.getMargin();
    float d2 = (local - closest).length2();
    slack = std::fabs(std::sqrt(d2) - r);
    return d2 <= r * r;
}

// Separating axes of two sharp boxes (extents with margin), as the box-box algorithm sees them.
// Its slack: the gap along a separating axis (no more than the distance), or how deep b's
// centre lies inside a; 0 for other overlaps.
bool BoxBox(const btBoxShape& a, const btTransform& ta, const btBoxShape& b, const btTransform& tb, float& slack) {
    slack = 0;
    const btVector3 ea = a.getHalfExtentsWithMargin(), eb = b.getHalfExtentsWithMargin();
    const btMatrix3x3& ba = ta.getBasis();
    const btMatrix3x3& bb = tb.getBasis();
    // The centre offset in a's frame.
    const btVector3 offset = tb.getOrigin() - ta.getOrigin();
    const btVector3 t = offset * ba;
    // b's centre inside a (a plank in a zone, mostly): they overlap, and no axis can part them.
    if (std::fabs(t[0]) <= ea[0] && std::fabs(t[1]) <= ea[1] && std::fabs(t[2]) <= ea[2]) {
        slack = std::min(ea[0] - std::fabs(t[0]), std::min(ea[1] - std::fabs(t[1]), ea[2] - std::fabs(t[2])));
        return true;
    }
    // Farther apart than their bounding spheres reach: no axis needs a look.
    const float reach = ea.length() + eb.length();
    if (offset.length2() > reach * reach) {
        slack = offset.length() - reach;
        return false;
    }
    // b's axes in a's frame.
    const btMatrix3x3 r = ba.transposeTimes(bb);
    constexpr float kEps = 1e-6f;
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) absR[i][j] = std::fabs(r[i][j]) + kEps;
    for (int i = 0; i < 3; ++i) {
        float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) {
            slack = std::fabs(t[i]) - (ea[i] + rb);
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        float d = t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j];
        if (std::fabs(d) > ra + eb[j]) {
            slack = std::fabs(d) - (ra + eb[j]);
            return false;
        }
    }
    for (int i = 0; i < 3; ++i) {
        int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            float d = t[i2] * r[i1][j] - t[i1] * r[i2][j];
            // Not a unit axis, but no longer than one: the gap along it is no more than the distance.
            if (std::fabs(d) > ra + rb) {
                slack = std::fabs(d) - (ra + rb);
                return false;
            }
        }
    }
    // They overlap while a corner of b that lies inside a stays there (a plank across a
    // zone's edge): the deepest such corner's depth.
    for (int k = 0; k < 8; ++k) {
        const btVector3 corner((k & 1) ? eb[0] : -eb[0], (k & 2) ? eb[1] : -eb[1], (k & 4) ? eb[2] : -eb[2]);
        const btVector3 p = t + r * corner;
        const float depth = std::min(ea[0] - std::fabs(p[0]), std::min(ea[1] - std::fabs(p[1]), ea[2] - std::fabs(p[2])));
        slack = std::max(slack, depth);
    }
    return true;
}

}  // namespace

void CapsuleSegment(const btCapsuleShape& c, const btTransform& t, btVector3& p0, btVector3& p1) {
    btVector3 axis = t.getBasis().getColumn(c.getUpAxis()) * c.getHalfHeight();
    p0 = t.getOrigin() - axis;
    p1 = t.getOrigin() + axis;
}

namespace {

btVector3 ClosestOnSegment(const btVector3& p0, const btVector3& p1, const btVector3& q) {
    btVector3 d = p1 - p0;
    float len2 = d.length2();
    float f = len2 > 0 ? btClamped((q - p0).dot(d) / len2, 0.0f, 1.0f) : 0.0f;
    return p0 + d * f;
}

bool CapsuleSphere(const btCapsuleShape& c, const btTransform& tc, const btSphereShape& s, const btTransform& ts,
                   float& slack) {
    btVector3 p0, p1;
    CapsuleSegment(c, tc, p0, p1);
    float r = c.getRadius() + s.getRadius();
    float d2 = (ClosestOnSegment(p0, p1, ts.getOrigin()) - ts.getOrigin()).length2();
    slack = std::fabs(std::sqrt(d2) - r);
    return d2 <= r * r;
}

// The capsule's core segment against the box's core, each rounded by its margin, as GJK
// on the cores sees them. Most trigger pairs of this kind are racers inside zones.
bool CapsuleBox(const btCapsuleShape& c, const btTransform& tc, const btBoxShape& box, const btTransform& tb,
                float& slack) {
    btVector3 p0, p1;
    CapsuleSegment(c, tc, p0, p1);
    const btVector3 a = tb.invXform(p0), b = tb.invXform(p1);
    const btVector3& half = box.getHalfExtentsWithoutMargin();
    const float r = c.getRadius() + box.getMargin();
    // Apart along one of the box's axes: the capsule's extent there misses the box's.
    for (int i = 0; i < 3; ++i) {
        const float above = std::min(a[i], b[i]) - r - half[i], below = -half[i] - (std::max(a[i], b[i]) + r);
        if (above > 0 || below > 0) {
            slack = std::max(above, below);
            return false;
        }
    }
    btVector3 onSegment, onBox;
    SegmentBoxClosest(a, b, half, onSegment, onBox);
    float d2 = (onSegment - onBox).length2();
    slack = std::fabs(std::sqrt(d2) - r);
    return d2 <= r * r;
}

bool Gjk(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb) {
    btGjkEpaSolver2::sResults res;
    btVector3 guess = tb.getOrigin() - ta.getOrigin();
    if (guess.fuzzyZero()) guess.setValue(1, 0, 0);
    // False means the cores intersect (or GJK gave up, which only happens deep inside).
    if (!btGjkEpaSolver2::Distance(&a, ta, &b, tb, guess, res)) return true;
    return res.distance <= a.getMargin() + b.getMargin();
}

}  // namespace

bool ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                   const btTransform& tb, float* slackOut) {
    float unused = 0;
    float& slack = slackOut ? *slackOut : unused;
    slack = 0;
    int ka = a.getShapeType(), kb = b.getShapeType();
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return SphereSphere(static_cast<const btSphereShape&>(a), ta, static_cast<const btSphereShape&>(b), tb, slack);
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return SphereBox(static_cast<const btSphereShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slack);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return SphereBox(static_cast<const btSphereShape&>(b), tb, static_cast<const btBoxShape&>(a), ta, slack);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return BoxBox(static_cast<const btBoxShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slack);
    if (ka == CAPSULE_SHAPE_PROXYTYPE && kb == SPHERE_SHAPE_PROXYTYPE)
        return CapsuleSphere(static_cast<const btCapsuleShape&>(a), ta, static_cast<const btSphereShape&>(b), tb, slack);
    if (ka == SPHERE_SHAPE_PROXYTYPE && kb == CAPSULE_SHAPE_PROXYTYPE)
        return CapsuleSphere(static_cast<const btCapsuleShape&>(b), tb, static_cast<const btSphereShape&>(a), ta, slack);
    if (ka == CAPSULE_SHAPE_PROXYTYPE && kb == BOX_SHAPE_PROXYTYPE)
        return CapsuleBox(static_cast<const btCapsuleShape&>(a), ta, static_cast<const btBoxShape&>(b), tb, slack);
    if (ka == BOX_SHAPE_PROXYTYPE && kb == CAPSULE_SHAPE_PROXYTYPE)
        return CapsuleBox(static_cast<const btCapsuleShape&>(b), tb, static_cast<const btBoxShape&>(a), ta, slack);
    if (!a.isConvex() || !b.isConvex()) return false;
    return Gjk(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b), tb);
}

}  // namespace engine::physics_detail
