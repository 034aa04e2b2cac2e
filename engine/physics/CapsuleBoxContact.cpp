#include "engine/physics/CapsuleBoxContact.h"

#include <cmath>

#include "engine/physics/CapsuleCast.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine::physics_detail {

namespace {

// Cores nearer than this count as meeting: the closest-point normal is only rounding there.
constexpr float kCoreApart = 1e-4f;
// A normal this close to a box axis is that face's.
constexpr float kFaceAxis = 1 - 1e-5f;

// The least translation of the segment along one axis that takes it out of the box core,
// and which way: the axis or its opposite. `axis` is unit length.
float AxisOverlap(const btVector3& p0, const btVector3& p1, const btVector3& half, const btVector3& axis,
                  btVector3& out) {
    float reach = half.x() * std::fabs(axis.x()) + half.y() * std::fabs(axis.y()) + half.z() * std::fabs(axis.z());
    float a = p0.dot(axis), b = p1.dot(axis);
    float up = reach - std::fmin(a, b);    // moving along +axis
    float down = reach + std::fmax(a, b);  // moving along -axis
    out = up <= down ? axis : -axis;
    return std::fmin(up, down);
}

// The segment meets the box core: the Minkowski difference of the two is a prism whose
// faces are the box's and the segment's direction crossed with each box axis. The nearest
// of those faces is the way out; Bullet's penetration solver finds the same one.
float CorePenetration(const btVector3& p0, const btVector3& p1, const btVector3& half, btVector3& normal) {
    static const btVector3 kAxes[3] = {btVector3(1, 0, 0), btVector3(0, 1, 0), btVector3(0, 0, 1)};
    float best = 1e30f;
    btVector3 n;
    for (const btVector3& axis : kAxes) {
        float o = AxisOverlap(p0, p1, half, axis, n);
        if (o < best) best = o, normal = n;
    }
    btVector3 d = p1 - p0;
    float len2 = d.length2();
    for (const btVector3& axis : kAxes) {
        btVector3 c = d.cross(axis);
        float c2 = c.length2();
        if (c2 < 1e-8f * len2 || c2 < 1e-14f) continue;  // parallel: the box's faces cover it
        float o = AxisOverlap(p0, p1, half, c / std::sqrt(c2), n);
        if (o < best) best = o, normal = n;
    }
    return best;
}

}  // namespace

int CapsuleBoxContacts(const btVector3& p0, const btVector3& p1, float radius, const btVector3& half, float margin,
                       float maxDistance, CapsuleBoxPoint out[3]) {
    const float reach = radius + margin;
    btVector3 onSeg, onBox;
    SegmentBoxClosest(p0, p1, half, onSeg, onBox);
    btVector3 gap = onSeg - onBox;
    float len = gap.length();
    CapsuleBoxPoint deepest;
    if (len >= kCoreApart) {
        deepest.distance = len - reach;
        if (deepest.distance >= maxDistance) return 0;
        deepest.normal = gap / len;
        deepest.onBox = onBox + deepest.normal * margin;
    } else {
        btVector3 n;
        float overlap = CorePenetration(p0, p1, half, n);
        // The capsule's deepest point: the lower end along the way out, or the middle of a
        // segment lying across it.
        float a = p0.dot(n), b = p1.dot(n);
        onSeg = std::fabs(a - b) < kCoreApart ? (p0 + p1) * 0.5f : (a < b ? p0 : p1);
        deepest.normal = n;
        deepest.distance = -overlap - reach;
        deepest.onBox = onSeg + n * (overlap + margin);
    }
    int count = 0;
    out[count++] = deepest;

    // Pushed out through a face: each end of the segment over that face touches it too.
    const btVector3& n = deepest.normal;
    int k = n.closestAxis();
    if (std::fabs(n[k]) < kFaceAxis) return count;
    const float side = n[k] > 0 ? 1.0f : -1.0f;
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    for (const btVector3* end : {&p0, &p1}) {
        const btVector3& e = *end;
        if (std::fabs(e[i]) > half[i] || std::fabs(e[j]) > half[j]) continue;  // past the face's edge
        // Where the deepest point already is, the manifold would take it for the same point.
        btVector3 apart = e - onSeg;
        apart[k] = 0;
        if (apart.length2() < maxDistance * maxDistance) continue;
        float distance = side * e[k] - half[k] - reach;
        if (distance >= maxDistance) continue;
        CapsuleBoxPoint& p = out[count++];
        p.normal = btVector3(0, 0, 0);
        p.normal[k] = side;
        p.onBox = e;
        p.onBox[k] = side * (half[k] + margin);
        p.distance = distance;
    }
    return count;
}

CapsuleBoxAlgorithm::CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                         bool boxFirst)
    : ManifoldAlgorithm(manifold, ci, body0, body1), boxFirst_(boxFirst) {}

// The manifold and its thresholds as Bullet's convex algorithm keeps them: made on first
// use, points within the breaking threshold added, stale ones dropped by the refresh.
void CapsuleBoxAlgorithm::processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                                           const btDispatcherInfo&, btManifoldResult* result) {
    OwnManifold(body0->getCollisionObject(), body1->getCollisionObject());
    result->setPersistentManifold(manifold_);
    const btCollisionObjectWrapper* capsuleWrap = boxFirst_ ? body1 : body0;
    const btCollisionObjectWrapper* boxWrap = boxFirst_ ? body0 : body1;
    const btCollisionShape* round = capsuleWrap->getCollisionShape();
    const auto& box = *static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const btTransform& pose = boxWrap->getWorldTransform();
    btVector3 a, b;
    float radius;
    if (round->getShapeType() == SPHERE_SHAPE_PROXYTYPE) {  // a capsule without a core
        a = b = capsuleWrap->getWorldTransform().getOrigin();
        radius = static_cast<const btSphereShape*>(round)->getRadius();
    } else {
        const auto& capsule = *static_cast<const btCapsuleShape*>(round);
        CapsuleSegment(capsule, capsuleWrap->getWorldTransform(), a, b);
        radius = capsule.getRadius();
    }
    const float maxDistance = manifold_->getContactBreakingThreshold() + result->m_closestPointDistanceThreshold;
    CapsuleBoxPoint points[3];
    int n = CapsuleBoxContacts(pose.invXform(a), pose.invXform(b), radius, box.getHalfExtentsWithoutMargin(),
                               box.getMargin(), maxDistance, points);
    for (int i = n - 1; i >= 0; --i) {  // the deepest last: it wins any merge in the manifold
        btVector3 normal = pose.getBasis() * points[i].normal;
        btVector3 onBox = pose(points[i].onBox);
        float d = points[i].distance;
        // Bullet's normal is on the second body, pointing at the first.
        if (boxFirst_) result->addContactPoint(-normal, onBox + normal * d, d);
        else result->addContactPoint(normal, onBox, d);
    }
    if (ownManifold_) result->refreshContactPoints();
}

btCollisionAlgorithm* CapsuleBoxAlgorithm::CreateFunc::CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                                                const btCollisionObjectWrapper* body0,
                                                                                const btCollisionObjectWrapper* body1) {
    void* mem = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsuleBoxAlgorithm));
    return new (mem) CapsuleBoxAlgorithm(ci.m_manifold, ci, body0, body1, m_swapped);
}

void CapsuleBoxAlgorithm::Register(btCollisionDispatcher& dispatcher, CreateFunc& capsuleFirst, CreateFunc& boxFirst) {
    capsuleFirst.m_swapped = false;
    boxFirst.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(CAPSULE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE, &boxFirst);
    // Bullet leaves sphere-box pairs to GJK as well (its own sphere-box algorithm is off).
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &capsuleFirst);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxFirst);
}

}  // namespace engine::physics_detail
