/*
 * Answers spatial questions about a scene: overlaps, line and ray casts for general callers, and
 * capsule sweeps and contacts for the character motor. The general queries flush pending changes
 * first and filter by layer and trigger; the motor queries do not flush here and filter by
 * MotorFilter, which can also ask the controller. Casts and motor queries walk the broad phase,
 * settle the shapes they can in closed form and leave the rest to Bullet. The query shapes and
 * query object live in WorldImpl and are rewritten by each call that uses them, so their contents
 * do not last between calls.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Scene.h"
#include "engine/physics/BroadphaseWalk.h"
#include "engine/physics/CapsuleCast.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SegmentCast.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

using namespace physics_detail;

namespace {

bool IsTriggerObject(const btCollisionObject* o) { return (o->getUserIndex() & kKindTrigger) != 0; }

// Collects every collider touching the query object, once each.
struct OverlapCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    std::vector<Collider*>* out;
    std::uint32_t mask;
    bool ignoreTriggers;
    std::uint32_t stamp;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // A coarse test on the whole object. One object can stand for several colliders, so
        // addSingleResult checks the layer and trigger state of the collider itself.
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
        if (proxy->m_collisionFilterMask == 0) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(ignoreTriggers && IsTriggerObject(o));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet also reports points that are close but still apart, with a positive distance;
        // beyond this tolerance they do not count as touching.
        if (cp.getDistance() > 1e-4f) return 0;
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == query ? w1 : w0;
        auto* p = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
        // Each query has a fresh stamp, so a collider with many contact points is listed once
        // without searching the list.
        if (!p || p->queryStamp == stamp) return 0;
        // Each layer is one bit: layer 3 tests the bit worth 8. The & 31 keeps the shift within
        // the 32-bit mask.
        if (!((1u << (p->layer & 31)) & mask)) return 0;
        if (ignoreTriggers && p->trigger) return 0;
        p->queryStamp = stamp;
        out->push_back(p->collider);
        return 0;
    }
};

int Overlap(Scene& scene, btCollisionShape& shape, const btTransform& pose, std::vector<Collider*>& out,
            std::uint32_t mask, QueryTriggers q) {
    // Results replace whatever the caller's vector held, so an empty vector afterwards means
    // nothing was touched.
    out.clear();
    WorldImpl& w = PhysicsWorld::Of(scene).impl();
    // Pending collider changes must reach Bullet first, or the query would answer for the world as
    // it was before them.
    w.Flush();
    w.queryObject.setCollisionShape(&shape);
    w.queryObject.setWorldTransform(pose);
    OverlapCallback cb;
    cb.query = &w.queryObject;
    cb.out = &out;
    cb.mask = mask;
    cb.ignoreTriggers = q == QueryTriggers::Ignore;
    // Must be raised before the test runs; with the old stamp, colliders found by the previous
    // query would be taken as already listed.
    cb.stamp = ++w.queryStamp;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(mask);
    w.world.contactTest(&w.queryObject, cb);
    return static_cast<int>(out.size());
}

struct RayCallback : btCollisionWorld::RayResultCallback {
    const WorldImpl* world;
    btVector3 from, to;
    std::uint32_t mask;
    bool ignoreTriggers;
    ColliderProxy* best = nullptr;
    btVector3 normal;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask)) return false;
        if (proxy->m_collisionFilterMask == 0) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return !(ignoreTriggers && IsTriggerObject(o));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound, Bullet passes the child's index in m_triangleIndex; without shape info
        // -1 stands for the object as a whole.
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        btVector3 point = from.lerp(to, r.m_hitFraction);
        ColliderProxy* p = world->Resolve(r.m_collisionObject, child, &point);
        // Returning the current best fraction leaves the search as it was, so a collider that is
        // filtered out does not hide one behind it.
        if (!p || !((1u << (p->layer & 31)) & mask) || (ignoreTriggers && p->trigger)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = p;
        // Bullet may give the normal in the object's own frame, in which case the object's
        // rotation turns it into world space.
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// What Bullet's ray test of an object the filter let through can report: Miss when none of
// its accepted colliders can be hit, Hit (with the collider) when one surely is.
SegmentOutcome CastObject(const RayCallback& cb, const btCollisionObject* o, ColliderProxy*& hitProxy) {
    auto accepted = [&](const ColliderProxy* p) {
        return p && ((1u << (p->layer & 31)) & cb.mask) && !(cb.ignoreTriggers && p->trigger);
    };
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) {
        ColliderProxy* p = cb.world->Resolve(o, -1);
        if (!accepted(p)) return SegmentOutcome::Miss;
        SegmentOutcome r = CastSegment(cb.from, cb.to, *shape, o->getWorldTransform());
        if (r == SegmentOutcome::Hit) hitProxy = p;
        return r;
    }
    auto* compound = static_cast<const btCompoundShape*>(shape);
    // An unresolved child raises the result from Miss, and a later miss does not lower it again.
    // Miss therefore means that all accepted children were missed, while a sure hit on one child
    // ends the loop at once.
    SegmentOutcome result = SegmentOutcome::Miss;
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        ColliderProxy* p = cb.world->Resolve(o, i);
        if (!accepted(p)) continue;
        SegmentOutcome r = CastSegment(cb.from, cb.to, *compound->getChildShape(i),
                                       o->getWorldTransform() * compound->getChildTransform(i));
        if (r == SegmentOutcome::Hit) {
            hitProxy = p;
            return r;
        }
        if (r == SegmentOutcome::Unresolved) result = r;
    }
    return result;
}

bool Cast(Scene& scene, Vector3 a, Vector3 b, RaycastHit* hit, std::uint32_t mask, QueryTriggers q) {
    WorldImpl& w = PhysicsWorld::Of(scene).impl();
    w.Flush();
    RayCallback cb;
    cb.world = &w;
    cb.from = ToBt(a);
    cb.to = ToBt(b);
    cb.mask = mask;
    cb.ignoreTriggers = q == QueryTriggers::Ignore;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(mask);
    const btTransform fromPose(btQuaternion::getIdentity(), cb.from), toPose(btQuaternion::getIdentity(), cb.to);
    const btVector3 zero(0, 0, 0);
    // Without a hit record to fill, the caller is asking whether anything is in the way, not what
    // is nearest.
    const bool anyHit = hit == nullptr;
    // The visitor's return value steers the walk: 1 keeps the whole segment open and a negative
    // value ends it.
    WalkSegment(w.broadphase, cb.from, cb.to, zero, zero, [&](const btCollisionObject* o) -> float {
        // A hit at the very start of the segment cannot be beaten.
        if (cb.m_closestHitFraction == 0) return -1;
        // rayTestSingle does not consult this filter, so it has to be asked here before any shape
        // work.
        if (!cb.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle())) return 1.0f;
        // Plain misses skip Bullet's test; a plain hit answers a yes-or-no question. The
        // nearest hit itself is always Bullet's.
        ColliderProxy* sure = nullptr;
        SegmentOutcome outcome = CastObject(cb, o, sure);
        if (outcome == SegmentOutcome::Miss) return 1.0f;
        if (anyHit && outcome == SegmentOutcome::Hit) {
            // Enough to answer yes; the fraction and normal stay unset, which is fine as there is
            // no hit record to copy them to.
            cb.best = sure;
            return -1;
        }
        btCollisionWorld::rayTestSingle(fromPose, toPose, const_cast<btCollisionObject*>(o), o->getCollisionShape(),
                                        o->getWorldTransform(), cb);
        // A yes-or-no question is answered by the first hit. The nearest hit is looked for
        // along the whole ray: Bullet's ray cast can report a box from further than its
        // bounds suggest, so nothing is passed over.
        if (anyHit && cb.best) return -1;
        return 1.0f;
    });
    if (!cb.best) return false;
    // The caller's record is written on success alone; after a false return it still holds its old
    // contents.
    if (hit) {
        hit->collider = cb.best->collider;
        hit->point = Vector3::LerpUnclamped(a, b, cb.m_closestHitFraction);
        hit->normal = FromBt(cb.normal).normalized();
        // The fraction runs over the whole segment: 0.3 of a segment 10 long is a distance of 3.
        hit->distance = Vector3::Distance(a, b) * cb.m_closestHitFraction;
    }
    return true;
}

}  // namespace

int Physics::OverlapSphere(Scene& scene, Vector3 center, float radius, std::vector<Collider*>& out,
                           std::uint32_t layerMask, QueryTriggers triggers) {
    WorldImpl& w = PhysicsWorld::Of(scene).impl();
    // The floor turns a zero or negative radius into a tiny sphere, so the query acts almost like
    // a point test.
    w.querySphere.setUnscaledRadius(std::max(radius, 1e-4f));
    return Overlap(scene, w.querySphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), out, layerMask,
                   triggers);
}

int Physics::OverlapCapsule(Scene& scene, Vector3 a, Vector3 b, float radius, std::vector<Collider*>& out,
                            std::uint32_t layerMask, QueryTriggers triggers) {
    WorldImpl& w = PhysicsWorld::Of(scene).impl();
    Vector3 axis = b - a;
    float len = axis.magnitude();
    // Ends that coincide give no axis to divide by its length, and the capsule is then just a
    // sphere around a.
    if (len < 1e-5f) return OverlapSphere(scene, a, radius, out, layerMask, triggers);
    // a and b are the centres of the round ends, so the length set here leaves the caps out. Ends
    // at (0, 0, 0) and (0, 2, 0) with radius 0.5 make a capsule 3 high around (0, 1, 0).
    w.queryCapsule.Set(std::max(radius, 1e-4f), len);
    // The query capsule stands along y in its own frame, so this turn lays it along the given
    // axis.
    Quaternion rot = Quaternion::FromToRotation(Vector3::up(), axis / len);
    return Overlap(scene, w.queryCapsule, btTransform(ToBt(rot), ToBt((a + b) * 0.5f)), out, layerMask, triggers);
}

bool Physics::Linecast(Scene& scene, Vector3 a, Vector3 b, RaycastHit* hit, std::uint32_t layerMask,
                       QueryTriggers triggers) {
    return Cast(scene, a, b, hit, layerMask, triggers);
}

bool Physics::Raycast(Scene& scene, Vector3 origin, Vector3 direction, float maxDistance, RaycastHit* hit,
                      std::uint32_t layerMask, QueryTriggers triggers) {
    Vector3 d = direction.normalized();
    // A zero direction or a range of zero or less is answered as no hit. The length of `direction`
    // has no other effect, since maxDistance alone sets the reach.
    if (d.sqrMagnitude() == 0 || maxDistance <= 0) return false;
    return Cast(scene, origin, origin + d * maxDistance, hit, layerMask, triggers);
}

// ---- motor queries -------------------------------------------------------------------

namespace physics_detail {

namespace {

// True leaves the object out of a motor query before any of its shapes are looked at: triggers,
// dynamic bodies unless asked for, objects without a tag, and the motor's own.
bool SelfOrSkipped(const btCollisionObject* o, const MotorFilter& f) {
    int kind = o->getUserIndex();
    if (kind & kKindTrigger) return true;
    if ((kind & kKindDynamic) && !f.includeDynamic) return true;
    auto* tag = static_cast<ObjectTag*>(o->getUserPointer());
    if (!tag) return true;
    // The tag's type tells which struct the pointer really is, so it must be checked before either
    // cast.
    if (tag->type == ObjectTag::Type::Body) return &static_cast<BodyProxy*>(tag)->rb->object() == f.self;
    auto* p = static_cast<ColliderProxy*>(tag);
    // A collider on a child object still belongs to the character when its body sits on the
    // motor's object.
    return &p->collider->object() == f.self || (p->body && &p->body->rb->object() == f.self);
}

bool Accepts(ColliderProxy* p, const MotorFilter& f) {
    if (!p || p->trigger) return false;
    if (&p->collider->object() == f.self) return false;
    if (!((1u << (p->layer & 31)) & f.layerMask)) return false;
    // Asked last, so the controller is not called for colliders that the plain tests already
    // refuse. It may be asked about the same collider several times in one query.
    if (f.controller && !f.controller->IsColliderValidForCollisions(*p->collider)) return false;
    return true;
}

struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    const WorldImpl* world;
    const MotorFilter* filter;
    btVector3 from, to;
    SweepHit* hit;
    bool found = false;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & filter->layerMask)) return false;
        if (proxy->m_collisionFilterMask == 0) return false;
        return !SelfOrSkipped(static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // Comes before Accepts, so the controller is not asked about a hit that could not become
        // the best anyway.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* p = world->Resolve(r.m_hitCollisionObject, child, &r.m_hitPointLocal);
        // A refused collider leaves the best fraction untouched, so the capsule passes through it
        // and can still hit what lies behind.
        if (!Accepts(p, *filter)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        found = true;
        hit->proxy = p;
        hit->fraction = r.m_hitFraction;
        // The point is taken as a world position as it comes, whereas the normal below may still
        // need the object's rotation.
        hit->point = FromBt(r.m_hitPointLocal);
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        hit->normal = FromBt(n);
        return r.m_hitFraction;
    }
};

// Sweeps shorter than this ask the broad phase for the box around them; longer ones walk it.
constexpr float kBoxQueryReach = 2.0f;

// Broad-phase bounds are padded by Bullet's contact threshold (2 cm), more than a sweep's
// hit stops short of a surface (1 mm): a node entered past the best hit plus this cannot
// beat it.
constexpr float kSweepWalkSlack = 0.01f;

// Names the compound child a hit came from, as Bullet's own compound cast does.
struct ChildCastCallback : btCollisionWorld::ConvexResultCallback {
    ChildCastCallback(btCollisionWorld::ConvexResultCallback& to, int child) : target(to), part{-1, child} {
        // Starts from the best hit so far, so Bullet's cast of this child can drop anything
        // further away.
        m_closestHitFraction = to.m_closestHitFraction;
    }
    btCollisionWorld::ConvexResultCallback& target;
    btCollisionWorld::LocalShapeInfo part;

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
        // A name Bullet has already given is kept. The filled-in one is a member, so it stays
        // valid while the target reads it.
        if (!r.m_localShapeInfo) r.m_localShapeInfo = &part;
        btScalar result = target.addSingleResult(r, normalInWorldSpace);
        // Copied from the target rather than taken from the hit: when the target refuses a
        // collider, the limit must not shrink.
        m_closestHitFraction = target.m_closestHitFraction;
        return result;
    }
};

struct MotorContactCallback : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* query;
    const MotorFilter* filter;
    ContactHit* out;
    int max;
    int count = 0;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!(static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & filter->layerMask)) return false;
        if (proxy->m_collisionFilterMask == 0) return false;
        return !SelfOrSkipped(static_cast<const btCollisionObject*>(proxy->m_clientObject), *filter);
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        bool otherIsB = w0->getCollisionObject() == query;
        const btCollisionObjectWrapper* other = otherIsB ? w1 : w0;
        // normalWorldOnB points from B towards A.
        Vector3 n = FromBt(cp.m_normalWorldOnB);
        // Leaves n pointing from the other collider towards the capsule, the way SolveOverlaps
        // moves the capsule out.
        if (!otherIsB) n = -n;
        // Bullet's distance is negative when shapes overlap, so -0.02 becomes a depth of 0.02 and
        // a gap becomes a negative depth.
        Add(static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer()), n, -cp.getDistance());
        return 0;
    }

    // One contact per collider, the deepest.
    void Add(ColliderProxy* p, Vector3 n, float depth) {
        if (!Accepts(p, *filter)) return;
        for (int i = 0; i < count; ++i) {
            if (out[i].proxy == p) {
                // Normal and depth are replaced together, as a push needs both from the same
                // contact point.
                if (depth > out[i].depth) out[i] = {p, n, depth};
                return;
            }
        }
        // Once the list is full, further colliders are dropped, while those already in it can
        // still be deepened.
        if (count < max) out[count++] = {p, n, depth};
    }
};

// Gathers the motor capsule's contacts over the broad phase as Bullet's contact test does.
// Static and kinematic boxes are answered in closed form, and only where they touch or
// nearly do: a contact further out moves nothing. Simulated bodies (which the capsule
// pushes whenever Bullet reports them) and other shapes go to Bullet.
struct MotorContactGather : btBroadphaseAabbCallback {
    btCollisionWorld* world;
    btCollisionObject* query;
    MotorContactCallback* cb;
    btVector3 coreA, coreB, aabbMin, aabbMax;
    float radius;

    // Further than Bullet's contact threshold nothing is reported.
    static constexpr float kReportDistance = 0.02f;
    static constexpr int kMaxParts = 16;

    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o == query || !cb->needsCollision(o->getBroadphaseHandle())) return true;
        // Closed both measures and reports. When it returns false it has added nothing, so Bullet
        // answers for the whole object without counting any part twice.
        if ((o->getUserIndex() & kKindDynamic) || !Closed(*o)) world->contactPairTest(query, o, *cb);
        return true;
    }

    // False when Bullet must answer for the object.
    bool Closed(const btCollisionObject& o) {
        const btCollisionShape* shape = o.getCollisionShape();
        struct Part {
            const btCollisionShape* shape;
            float distance;
            btVector3 normal;
        } parts[kMaxParts];
        int n = 0;
        auto measure = [&](const btCollisionShape* s, const btTransform& pose) {
            // A shape that is not a box, or a seventeenth part, sends the whole object to Bullet.
            if (s->getShapeType() != BOX_SHAPE_PROXYTYPE || n == kMaxParts) return false;
            Part& p = parts[n++];
            p.shape = s;
            return CapsuleBoxDistance(coreA, coreB, radius, *static_cast<const btBoxShape*>(s), pose, p.distance,
                                      p.normal);
        };
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                btTransform pose = o.getWorldTransform() * compound->getChildTransform(i);
                const btCollisionShape* child = compound->getChildShape(i);
                // Bullet's compound test looks at the parts whose bounds meet the capsule's.
                btVector3 mn, mx;
                child->getAabb(pose, mn, mx);
                if (!TestAabbAgainstAabb2(mn, mx, aabbMin, aabbMax)) continue;
                if (!measure(child, pose)) return false;
            }
        } else if (!measure(shape, o.getWorldTransform())) {
            return false;
        }
        // Reporting waits until every part has been measured, because a part that fails midway
        // must leave no contacts behind.
        for (int i = 0; i < n; ++i)
            if (parts[i].distance <= kReportDistance)
                cb->Add(static_cast<ColliderProxy*>(parts[i].shape->getUserPointer()), FromBt(parts[i].normal),
                        -parts[i].distance);
        // Also reached when no part's bounds met the capsule's, which is a full answer: the object
        // has no contacts.
        return true;
    }
};

}  // namespace

bool WorldImpl::SweepCapsule(float radius, float height, Vector3 from, Quaternion rot, Vector3 delta,
                             const MotorFilter& f, SweepHit& hit) {
    // A move under a millionth of a unit counts as no hit; it also keeps the division by the
    // sweep's length further down away from zero.
    if (delta.sqrMagnitude() < 1e-12f) return false;
    // Half of the straight part between the round ends: height 2 with radius 0.5 gives 0.5. A
    // height below two radii gives 0, which is a sphere.
    const float halfCore = 0.5f * std::max(0.0f, height - 2 * radius);
    motorCapsule.Set(radius, 2 * halfCore);
    btQuaternion q = ToBt(rot);
    btTransform a(q, ToBt(from)), b(q, ToBt(from + delta));
    SweepCallback cb;
    cb.world = this;
    cb.filter = &f;
    cb.from = a.getOrigin();
    cb.to = b.getOrigin();
    cb.hit = &hit;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(f.layerMask);

    const btVector3 d = cb.to - cb.from;
    const btVector3 axis = a.getBasis() * btVector3(0, halfCore, 0);
    const btVector3 coreA = cb.from - axis, coreB = cb.from + axis;
    const btVector3 extent = axis.absolute() + btVector3(radius, radius, radius);
    btVector3 sweptMin = cb.from - extent, sweptMax = cb.from + extent;
    // Grows the box at the start to hold the box at the end as well. It serves the short-range
    // query and also drops compound parts the sweep cannot reach.
    sweptMin.setMin(cb.to - extent);
    sweptMax.setMax(cb.to + extent);
    // Turns the slack from a length into a fraction of this sweep: 0.01 on a sweep 4 long is
    // 0.0025.
    const float slack = kSweepWalkSlack / std::sqrt(d.length2());
    // The spin bound depends on the rotation and the capsule only: a racer keeps both for
    // many sweeps in a row.
    if (std::memcmp(&q, &spinRotation, sizeof q) != 0 || radius != spinRadius || halfCore != spinHalfCore) {
        // The three values are the key to the stored bound and must be updated along with it, or a
        // later sweep would reuse a bound made for another capsule or rotation.
        spinRotation = q;
        spinRadius = radius;
        spinHalfCore = halfCore;
        spin = CastSpin(motorCapsule, a, b);
    }

    // One shape of the object: boxes in closed form, anything else (and a capsule already
    // inside a box) by Bullet's cast.
    auto castAt = [&](const btCollisionObject* o, const btCollisionShape* shape, const btTransform& pose, int child) {
        btCollisionWorld::LocalShapeInfo part{-1, child};
        if (shape->getShapeType() == BOX_SHAPE_PROXYTYPE) {
            CapsuleCastResult r;
            auto outcome = CastCapsuleBox(coreA, coreB, radius, d, spin, *static_cast<const btBoxShape*>(shape), pose, r);
            // Hit and Miss are settled here; any other outcome falls through to Bullet's cast
            // below.
            if (outcome == CapsuleCastOutcome::Miss) return;
            if (outcome == CapsuleCastOutcome::Hit) {
                if (r.fraction >= cb.m_closestHitFraction) return;
                btCollisionWorld::LocalConvexResult res(o, child >= 0 ? &part : nullptr, r.normal, r.point, r.fraction);
                // Goes through the same callback as Bullet's hits, so layers, triggers and the
                // controller's veto apply alike. The normal is already in world space, hence true.
                cb.addSingleResult(res, true);
                return;
            }
        }
        if (child < 0) {
            btCollisionWorld::objectQuerySingle(&motorCapsule, a, b, const_cast<btCollisionObject*>(o), shape, pose, cb, 0);
            return;
        }
        // Wrapped so that Resolve can learn which child was hit; a lone shape needs no such name.
        ChildCastCallback named(cb, child);
        btCollisionWorld::objectQuerySingle(&motorCapsule, a, b, const_cast<btCollisionObject*>(o), shape, pose, named, 0);
    };
    auto visit = [&](const btCollisionObject* o) {
        // The capsule already touches something at the start, and no other hit can come earlier.
        if (cb.m_closestHitFraction == 0) return;
        // The casts below do not ask the filter themselves, so the object is checked here once for
        // all its parts.
        if (!cb.needsCollision(const_cast<btCollisionObject*>(o)->getBroadphaseHandle())) return;
        const btCollisionShape* shape = o->getCollisionShape();
        if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                btTransform pose = o->getWorldTransform() * compound->getChildTransform(i);
                const btCollisionShape* part = compound->getChildShape(i);
                btVector3 mn, mx;
                part->getAabb(pose, mn, mx);
                // Tested per part, because a large compound can meet the sweep with its overall
                // bounds while most of its parts are far away.
                if (!TestAabbAgainstAabb2(mn, mx, sweptMin, sweptMax)) continue;
                castAt(o, part, pose, i);
            }
        } else {
            castAt(o, shape, o->getWorldTransform(), -1);
        }
    };
    // A move is short next to the capsule: the box around the whole sweep is a tight
    // query, and a box query is cheaper per tree node than a walk along the segment.
    if (d.length2() < kBoxQueryReach * kBoxQueryReach) {
        WalkBox(broadphase, sweptMin, sweptMax, [&](const btBroadphaseProxy* proxy) {
            visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        });
    } else {
        WalkSegment(broadphase, cb.from, cb.to, -extent, extent, [&](const btCollisionObject* o) -> float {
            visit(o);
            // Narrows the walk as hits come in: with a best hit at 0.4 and a slack of 0.0025, it
            // goes on to 0.4025. Before the first hit the limit is past the end of the sweep.
            return cb.m_closestHitFraction == 0 ? -1 : cb.m_closestHitFraction + slack;
        });
    }
    if (!cb.found) return false;
    // Makes the normal face against the move, whichever way the cast gave it. Move relies on this
    // when it removes the velocity that heads into a surface.
    if (Vector3::Dot(hit.normal, delta) > 0) hit.normal = -hit.normal;
    hit.normal = hit.normal.normalized();
    return true;
}

// Returns how many entries of `out` were filled, at most `max`, with one entry per collider.
// Depths may be negative for colliders that are near but not touching.
int WorldImpl::CapsuleContacts(float radius, float height, Vector3 center, Quaternion rot, const MotorFilter& f,
                               ContactHit* out, int max) {
    // The shape takes the straight part without its caps, so the full height loses two radii
    // first.
    queryCapsule.Set(radius, std::max(0.0f, height - 2 * radius));
    queryObject.setCollisionShape(&queryCapsule);
    queryObject.setWorldTransform(btTransform(ToBt(rot), ToBt(center)));
    MotorContactCallback cb;
    cb.query = &queryObject;
    cb.filter = &f;
    cb.out = out;
    cb.max = max;
    cb.m_collisionFilterGroup = -1;
    cb.m_collisionFilterMask = static_cast<int>(f.layerMask);
    const btTransform& pose = queryObject.getWorldTransform();
    MotorContactGather gather;
    gather.world = &world;
    gather.query = &queryObject;
    gather.cb = &cb;
    // Read back from the shape, so the closed-form test measures the same capsule that Bullet
    // would.
    gather.radius = queryCapsule.getRadius();
    CapsuleSegment(queryCapsule, pose, gather.coreA, gather.coreB);
    queryCapsule.getAabb(pose, gather.aabbMin, gather.aabbMax);
    WalkBox(broadphase, gather.aabbMin, gather.aabbMax, [&](const btBroadphaseProxy* proxy) { gather.process(proxy); });
    return cb.count;
}

}  // namespace physics_detail

}  // namespace engine
