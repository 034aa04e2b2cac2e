#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <new>

#include "engine/content/Resources.h"
#include "engine/core/FreeSlots.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/ShapeOverlap.h"

namespace engine {

using namespace physics_detail;

namespace physics_detail {

namespace {

constexpr float kTriggerTouch = 0.0f;     // trigger pairs: overlapping
constexpr float kCollisionTouch = 0.01f;  // solid pairs: touching
constexpr float kTeleportDistance = 2.0f; // a kinematic jump farther than this carries no velocity

int KindOf(const btCollisionObject* o) { return o->getUserIndex(); }

BodyProxy* OwnerBody(const btCollisionObject* o) {
    auto* tag = static_cast<ObjectTag*>(o->getUserPointer());
    if (!tag) return nullptr;
    if (tag->type == ObjectTag::Type::Body) return static_cast<BodyProxy*>(tag);
    return static_cast<ColliderProxy*>(tag)->body;
}

// A solid posed exactly where its body is (a solid on the body's object, or on a child
// that sits at the object's origin unrotated).
bool SamePose(const btTransform& a, const btTransform& b) {
    return (a.getOrigin() - b.getOrigin()).length2() <= 1e-12f && a.getRotation().dot(b.getRotation()) >= 1 - 1e-7f;
}

float MaxAbs(Vector3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }
Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// How far a point within `reach` of the origin moves from pose a to pose b, at most: the
// origin's move and the turn's (no more than the basis difference's Frobenius norm).
float Displacement(const btTransform& a, const btTransform& b, float reach) {
    const btMatrix3x3 &ma = a.getBasis(), &mb = b.getBasis();
    if (ma[0] == mb[0] && ma[1] == mb[1] && ma[2] == mb[2]) return (b.getOrigin() - a.getOrigin()).length();
    float turn = 0;
    for (int i = 0; i < 3; ++i) turn += (mb[i] - ma[i]).length2();
    return (b.getOrigin() - a.getOrigin()).length() + std::sqrt(turn) * reach;
}

// How far the shape reaches from its origin (margin included), a little over.
float ShapeReach(const btCollisionShape& shape) {
    btVector3 center;
    btScalar radius;
    shape.getBoundingSphere(center, radius);
    return (center.length() + radius) * 1.001f + 1e-4f;
}

// A body's shape's reach from its Bullet pose: its one solid's, or the farthest part's.
float BodyReach(const BodyProxy& b) {
    if (b.direct) return b.solids[0]->reach;
    const btCompoundShape& compound = *b.compound;
    float reach = 0;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        const auto at = static_cast<std::size_t>(i);
        const float part = at < b.solids.size() ? b.solids[at]->reach : ShapeReach(*compound.getChildShape(i));
        reach = std::max(reach, compound.getChildTransform(i).getOrigin().length() + part);
    }
    return reach;
}


// Proxies of removed colliders and bodies are kept and handed to the next ones, so that
// enabling and disabling colliders (picking, laying, pooling planks) allocates nothing.
template <class Proxy>
Proxy* TakeSpare(std::vector<Proxy*>& spares) {
    if (spares.empty()) return new Proxy();
    Proxy* p = spares.back();
    spares.pop_back();
    return p;
}

// Back to every default, whatever fields the proxy grows: nothing of its last owner
// (a queued move, a sleep mark) may carry over to the next.
template <class Proxy>
void ResetToDefaults(Proxy& p) {
    p.~Proxy();
    new (&p) Proxy();
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    auto* a = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<btCollisionObject*>(p1->m_clientObject);
    int ka = KindOf(a), kb = KindOf(b);
    int both = ka | kb;
    if (!(both & (kKindDynamic | kKindMoving))) return false;  // nothing moves
    if (!(both & kKindTrigger) && !(both & kKindDynamic)) return false;  // solids need a simulated body
    if (both & kKindTrigger) {
        // Triggers report solids that move: not other triggers, not the static world.
        if ((ka & kKindTrigger) && (kb & kKindTrigger)) return false;
        int other = (ka & kKindTrigger) ? kb : ka;
        if (!(other & (kKindDynamic | kKindMoving))) return false;
    }
    BodyProxy* ba = OwnerBody(a);
    if (ba && ba == OwnerBody(b)) return false;  // parts of one body
    return true;
}

PairDispatcher::PairDispatcher(btCollisionConfiguration* config, WorldImpl& w)
    : btCollisionDispatcher(config), owner(w) {
    setNearCallback(&PairDispatcher::NearCallback);
    CapsuleBoxAlgorithm::Register(*this, capsuleBox, boxCapsule);
    BoxBoxAlgorithm::Register(*this, boxBox);
}

[[gnu::always_inline]] inline void PairDispatcher::Visit(btBroadphasePair& pair, const btDispatcherInfo& info) {
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if ((KindOf(o0) | KindOf(o1)) & kKindTrigger) {
        // Most trigger pairs are two sleepers nobody moved: CollectPairs keeps them as they were.
        if (!o0->isActive() && !o1->isActive() && owner.Untouched(o0) && owner.Untouched(o1)) return;
        owner.TriggerPair(o0, o1);
    } else {
        btCollisionDispatcher::defaultNearCallback(pair, *this, info);
    }
}

void PairDispatcher::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                  const btDispatcherInfo& info) {
    static_cast<PairDispatcher&>(dispatcher).Visit(pair, info);
}

// Our near callback never asks for a pair to go, so a plain walk over the pair array visits
// the pairs in the order Bullet's own walk does, without its callback object, profile hooks
// and indirect calls. Solid pairs keep that order (it is the manifolds', so the solver's).
// Listed trigger pairs are passed on their mark alone and reached through their awake or
// changed objects instead: what they add to `newPairs` is sorted, so their order is no matter.
void PairDispatcher::dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                               btDispatcher* dispatcher) {
    if (info.m_deterministicOverlappingPairs || getNearCallback() != &PairDispatcher::NearCallback) {
        btCollisionDispatcher::dispatchAllCollisionPairs(cache, info, dispatcher);
        return;
    }
    // Nothing adds or removes a pair while they are visited: the array stays where it is.
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    const int count = pairs.size();
    btBroadphasePair* const first = count > 0 ? &pairs[0] : nullptr;
    btBroadphasePair* pair = first;
    btBroadphasePair* const end = first + count;
    auto each = [&](btBroadphasePair& p) {
        if (TriggerPairIndex::MarkOf(p) != TriggerPairIndex::kMarkListed) Visit(p, info);
    };
    // Most pairs are listed: four at a time are passed on their marks alone (1 & 1 & 1 & 1 is
    // 1, and a mark of 0 or 2 clears it).
    static_assert(TriggerPairIndex::kMarkListed == 1 && TriggerPairIndex::kMarkWalked == 2);
    for (; end - pair >= 4; pair += 4) {
        if ((pair[0].m_internalTmpValue & pair[1].m_internalTmpValue & pair[2].m_internalTmpValue &
             pair[3].m_internalTmpValue) == TriggerPairIndex::kMarkListed)
            continue;
        for (int k = 0; k < 4; ++k) each(pair[k]);
    }
    for (; pair != end; ++pair) each(*pair);
    owner.VisitLiveTriggerPairs();
}

WorldImpl::WorldImpl(Scene& s) : scene(&s) {
    world.setGravity(ToBt(gravity));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.getPairCache()->setInternalGhostPairCallback(&triggerPairs);
    world.setForceUpdateAllAabbs(false);
    // Bullet re-inserts 1 % of the fixed tree's leaves every step until it has gone through
    // them all, and starts over whenever a sleeper joins it, which a race does all the time:
    // 8 extra leaf re-inserts a step on the largest map. One a step keeps the tree as good
    // for the queries (the per-leaf collides cost the same) at an eighth of the cost.
    broadphase.m_fupdates = 0;
    queryObject.setCollisionShape(&querySphere);
    colliders.reserve(256);
    bodies.reserve(256);
    motors.reserve(16);  // every racer's motor on at once (jumps) stays within it
    // Proxies of what was switched off wait here for the next ones: a map's idle plank pool
    // (a body and two colliders a plank) is put to sleep over the race's first frames.
    spareColliders.reserve(1024);
    spareBodies.reserve(512);
    spareIdNodes.reserve(1024);
    followerBodies.reserve(256);
    wakefulFollowers.reserve(512);
    movedColliders.reserve(256);
    movedBodies.reserve(256);
    // Sized for a crowded level-5 race: growing one of these mid-race is a frame that allocates.
    pairNodes.reserve(2048);
    freePairNodes.reserve(2048);
    solidPairs.reserve(512);
    changed.reserve(256);
    newPairs.reserve(2048);
    enters.reserve(64);
    exits.reserve(64);
    byId.reserve(1024);
}

WorldImpl::~WorldImpl() {
    for (BodyProxy* b : bodies) RemoveRigidBody(*b);  // before the solids' shapes go
    for (ColliderProxy* p : colliders) {
        Unwatch(*p);
        if (p->inWorld) world.removeCollisionObject(p->object.get());
        if (p->collider) p->collider->proxy_ = nullptr;
        delete p;
    }
    for (BodyProxy* b : bodies) {
        Unwatch(*b);
        if (b->rb) b->rb->proxy_ = nullptr;
        delete b;
    }
    for (ColliderProxy* p : spareColliders) delete p;
    for (BodyProxy* b : spareBodies) delete b;
}

LayerTable& WorldImpl::layers() { return scene->resources() ? scene->resources()->layers() : ownLayers; }

// ---- registration --------------------------------------------------------------------

void WorldImpl::AddCollider(Collider& c) {
    if (c.proxy_) return;
    ColliderProxy* p = TakeSpare(spareColliders);
    p->collider = &c;
    p->serial = nextSerial++;
    p->index = colliders.size();
    colliders.push_back(p);
    if (!spareIdNodes.empty()) {
        auto node = std::move(spareIdNodes.back());
        spareIdNodes.pop_back();
        node.key() = p->serial;
        node.mapped() = p;
        byId.insert(std::move(node));
    } else {
        byId[p->serial] = p;
    }
    c.proxy_ = p;
    Watch(*p, c.transform());
    MarkDirty(*p);
}

void WorldImpl::RemoveCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p) return;
    Detach(*p);
    Unwatch(*p);
    if (p->dirty) dirtyColliders.erase(std::remove(dirtyColliders.begin(), dirtyColliders.end(), p), dirtyColliders.end());
    if (p->moveQueued) movedColliders.erase(std::remove(movedColliders.begin(), movedColliders.end(), p), movedColliders.end());
    // Its pairs go with it; neither side hears of them again (there is no collider to name).
    while (p->firstPair != kNoPair) RemovePair(p->firstPair);
    colliders[p->index] = colliders.back();
    colliders[p->index]->index = p->index;
    colliders.pop_back();
    if (auto node = byId.extract(p->serial)) spareIdNodes.push_back(std::move(node));
    c.proxy_ = nullptr;
    // Kept for the next collider; its Bullet object and shape go with the reset (they come
    // from Bullet's own allocator, and an object back in the world must start clean).
    ResetToDefaults(*p);
    spareColliders.push_back(p);
}

void WorldImpl::MarkDirty(ColliderProxy& p) {
    if (p.dirty) return;
    p.dirty = true;
    dirtyColliders.push_back(&p);
}

void WorldImpl::MarkDirty(BodyProxy& b) {
    if (b.dirty) return;
    b.dirty = true;
    dirtyBodies.push_back(&b);
}

void ObjectTag::OnTransformChanged(Transform&) {
    for (ObjectTag* t = this; t; t = t->nextWatch) world->QueueMove(*t);
}

void WorldImpl::QueueMove(ObjectTag& tag) {
    if (tag.moveQueued) return;
    tag.moveQueued = true;
    if (tag.type == ObjectTag::Type::Lone)
        movedColliders.push_back(static_cast<ColliderProxy*>(&tag));
    else
        movedBodies.push_back(static_cast<BodyProxy*>(&tag));
}

void WorldImpl::Watch(ObjectTag& tag, Transform& t) {
    tag.world = this;
    tag.watched = &t;
    tag.nextWatch = static_cast<ObjectTag*>(t.watcher());
    t.setWatcher(&tag);
}

void WorldImpl::Unwatch(ObjectTag& tag) {
    Transform* t = tag.watched;
    if (!t) return;
    if (t->watcher() == &tag) {
        t->setWatcher(tag.nextWatch);
    } else {
        for (auto* n = static_cast<ObjectTag*>(t->watcher()); n; n = n->nextWatch)
            if (n->nextWatch == &tag) {
                n->nextWatch = tag.nextWatch;
                break;
            }
    }
    tag.watched = nullptr;
    tag.nextWatch = nullptr;
}

void WorldImpl::MarkSubtreeDirty(SceneObject& root) {
    std::vector<Collider*>& found = subtreeColliders;  // reused: reparenting a plank allocates nothing
    found.clear();
    root.GetComponentsInChildren<Collider>(found, true);
    for (Collider* c : found)
        if (c->proxy_) MarkDirty(*c->proxy_);
}

void WorldImpl::AddBody(Rigidbody& rb) {
    if (rb.proxy_) return;
    BodyProxy* b = TakeSpare(spareBodies);
    b->solids.reserve(4);
    b->followers.reserve(4);
    b->rb = &rb;
    b->index = bodies.size();
    bodies.push_back(b);
    b->compound = std::make_unique<btCompoundShape>(false, 0);
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, b->compound.get());
    b->body = std::make_unique<btRigidBody>(info);
    b->body->setUserPointer(static_cast<ObjectTag*>(b));
    b->body->setUserIndex2(-1);  // listed (BulletWorld keeps an unlisted body's place here)
    b->body->setLinearVelocity(ToBt(rb.velocity_));
    b->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    rb.proxy_ = b;
    Watch(*b, rb.transform());
    MarkDirty(*b);
    MarkSubtreeDirty(rb.object());
}

void WorldImpl::RemoveBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    if (!b) return;
    b->SettleKinematic();
    rb.velocity_ = FromBt(b->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(b->body->getAngularVelocity());
    RemoveRigidBody(*b);
    std::vector<ColliderProxy*>& attached = detachScratch;
    attached.assign(b->solids.begin(), b->solids.end());
    attached.insert(attached.end(), b->followers.begin(), b->followers.end());
    for (ColliderProxy* p : attached) {
        Detach(*p);
        MarkDirty(*p);
    }
    if (b->dirty) dirtyBodies.erase(std::remove(dirtyBodies.begin(), dirtyBodies.end(), b), dirtyBodies.end());
    if (b->moveQueued) movedBodies.erase(std::remove(movedBodies.begin(), movedBodies.end(), b), movedBodies.end());
    Unwatch(*b);
    bodies[b->index] = bodies.back();
    bodies[b->index]->index = b->index;
    bodies.pop_back();
    rb.proxy_ = nullptr;
    // Kept for the next body, its lists keeping their room; AddBody makes its Bullet parts anew.
    b->body.reset();  // before the shape it refers to
    std::vector<ColliderProxy*> solids = std::move(b->solids), followers = std::move(b->followers);
    ResetToDefaults(*b);
    solids.clear();
    followers.clear();
    b->solids = std::move(solids);
    b->followers = std::move(followers);
    spareBodies.push_back(b);
}

void WorldImpl::ShapeChanged(Collider& c) {
    ColliderProxy* p = c.proxy_;
    if (!p || p->dirty || !p->shape) return;
    if (!UpdateShape(*p)) MarkDirty(*p);
}

void WorldImpl::RefreshAll() {
    for (ColliderProxy* p : colliders) MarkDirty(*p);
    for (BodyProxy* b : bodies) MarkDirty(*b);
}

// ---- shapes and poses ----------------------------------------------------------------

std::unique_ptr<btCollisionShape> WorldImpl::CreateShape(ColliderProxy& p) {
    ColliderShape s = p.collider->shape();
    Vector3 scale = Abs(p.collider->transform().lossyScale());
    p.scale = scale;
    p.kind = s.kind;
    p.direction = s.direction;
    std::unique_ptr<btCollisionShape> shape;
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            break;
        case ColliderShape::Kind::Sphere:
            shape = std::make_unique<btSphereShape>(0.5f);
            break;
        case ColliderShape::Kind::Capsule: {
            float axisScale = s.direction == 0 ? scale.x : (s.direction == 2 ? scale.z : scale.y);
            float radialScale = s.direction == 0 ? std::max(scale.y, scale.z)
                                                 : (s.direction == 2 ? std::max(scale.x, scale.y) : std::max(scale.x, scale.z));
            float r = std::max(1e-3f, s.radius * radialScale);
            float h = std::max(0.0f, s.height * axisScale - 2 * r);
            if (s.direction == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, h);
            else if (s.direction == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, h);
            else
                shape = std::make_unique<btCapsuleShape>(r, h);
            break;
        }
    }
    shape->setUserPointer(&p);
    p.shape = std::move(shape);
    if (s.kind != ColliderShape::Kind::Capsule) UpdateShape(p);
    p.reach = ShapeReach(*p.shape);
    return nullptr;
}

bool WorldImpl::UpdateShape(ColliderProxy& p) {
    ColliderShape s = p.collider->shape();
    if (s.kind != p.kind) return false;
    Vector3 scale = Abs(p.collider->transform().lossyScale());
    p.scale = scale;
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            auto* box = static_cast<btBoxShape*>(p.shape.get());
            Vector3 half = Vector3::Scale(Abs(s.size), scale) * 0.5f;
            half = Vector3::Max(half, Vector3(1e-3f, 1e-3f, 1e-3f));
            float minHalf = std::min(half.x, std::min(half.y, half.z));
            float margin = std::min(0.04f, minHalf * 0.25f);
            box->setMargin(margin);
            box->setImplicitShapeDimensions(ToBt(half) - btVector3(margin, margin, margin));
            break;
        }
        case ColliderShape::Kind::Sphere:
            static_cast<btSphereShape*>(p.shape.get())->setUnscaledRadius(std::max(1e-3f, s.radius * MaxAbs(scale)));
            break;
        case ColliderShape::Kind::Capsule:
            return false;  // rebuilt
    }
    p.reach = ShapeReach(*p.shape);
    Reshaped(p.body && p.childIndex >= 0 ? static_cast<ObjectTag&>(*p.body) : p);
    // Refresh bounds of what holds the shape.
    if (p.body && p.childIndex >= 0 && p.body->inWorld) {
        p.body->compound->recalculateLocalAabb();
        p.body->reach = BodyReach(*p.body);
        world.updateSingleAabb(p.body->body.get());
        Touch(*p.body);
    } else if (p.inWorld) {
        world.updateSingleAabb(p.object.get());
        Touch(p);
    }
    return true;
}

btTransform WorldImpl::ColliderPose(ColliderProxy& p) const {
    const Transform& t = p.collider->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.TransformPoint(p.collider->center())));
}

btTransform WorldImpl::BodyPose(BodyProxy& b) const {
    const Transform& t = b.rb->transform();
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

void WorldImpl::PlaceLone(ColliderProxy& p, bool teleport, bool updateBounds) {
    Vector3 scale = Abs(p.collider->transform().lossyScale());
    if (!(scale == p.scale) && !UpdateShape(p)) {
        MarkDirty(p);
        return;
    }
    btTransform pose = ColliderPose(p);
    // Only a side of a trigger pair needs its travel (a pair made later starts afresh).
    if (p.triggerPairCount != 0) p.travel += Displacement(p.object->getWorldTransform(), pose, p.reach);
    p.object->setWorldTransform(pose);
    if (teleport) p.object->setInterpolationWorldTransform(pose);
    if (p.inWorld && updateBounds) {
        world.updateSingleAabb(p.object.get());
        Touch(p);
    }
    p.version = p.collider->transform().version();
}

// ---- structure -----------------------------------------------------------------------

void WorldImpl::Detach(ColliderProxy& p) {
    if (p.inWorld) {
        world.RemoveMoving(p.object.get());
        world.removeCollisionObject(p.object.get());
        p.inWorld = false;
        Touch(p);
    }
    if (BodyProxy* b = p.body) {
        if (p.childIndex >= 0) {
            NoteChanged(p);  // no longer part of the body: its pairs are looked at
            b->solids.erase(std::remove(b->solids.begin(), b->solids.end(), &p), b->solids.end());
            MarkDirty(*b);
        } else {
            b->followers.erase(std::remove(b->followers.begin(), b->followers.end(), &p), b->followers.end());
            if (b->followers.empty() && b->followerSlot >= 0) {
                BodyProxy* last = followerBodies.back();
                followerBodies[static_cast<std::size_t>(b->followerSlot)] = last;
                last->followerSlot = b->followerSlot;
                followerBodies.pop_back();
                b->followerSlot = -1;
            }
        }
    }
    p.body = nullptr;
    p.childIndex = -1;
}

void WorldImpl::Attach(ColliderProxy& p) {
    Collider& c = *p.collider;
    if (!c.isActiveAndEnabled()) return;
    if (!p.shape || c.shape().kind != p.kind || c.shape().direction != p.direction ||
        p.kind == ColliderShape::Kind::Capsule)
        CreateShape(p);
    else
        UpdateShape(p);
    BodyProxy* body = nullptr;
    for (const Transform* t = &c.transform(); t && !body; t = t->parent())
        if (Rigidbody* rb = t->object().GetComponent<Rigidbody>()) body = rb->proxy_;
    p.trigger = c.isTrigger();
    p.layer = c.object().layer();
    p.body = body;
    if (body && !p.trigger) {
        p.childIndex = static_cast<int>(body->solids.size());
        body->solids.push_back(&p);
        MarkDirty(*body);
        return;
    }
    if (body) {
        body->followers.push_back(&p);
        if (body->followerSlot < 0) {
            body->followerSlot = static_cast<int>(followerBodies.size());
            followerBodies.push_back(body);
        }
        body->followersAwake = true;  // attached awake: the next sync puts it to sleep with its body
        wakefulFollowers.push_back(body);
    }
    p.moving = body != nullptr || c.motor_ != nullptr;
    if (!p.object) {
        p.object = std::make_unique<btCollisionObject>();
        p.object->setUserPointer(static_cast<ObjectTag*>(&p));
    }
    p.object->setCollisionShape(p.shape.get());
    Reshaped(p);
    int flags = p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    flags |= p.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    p.object->setCollisionFlags(flags);
    p.object->forceActivationState(p.moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    p.object->setUserIndex((p.trigger ? kKindTrigger : 0) | (p.moving ? kKindMoving : 0));
    PlaceLone(p, true);
    if (p.dirty) return;  // shape needed a rebuild
    const LayerTable& lt = layers();
    world.addCollisionObject(p.object.get(), static_cast<int>(1u << (p.layer & 31)),
                             static_cast<int>(lt.CollisionMask(p.layer)));
    if (p.moving) world.AddMoving(p.object.get());
    p.inWorld = true;
    Touch(p);
}

bool WorldImpl::IsMotorDriven(const Rigidbody& rb) const {
    auto* m = rb.object().GetComponent<KinematicCharacterMotor>();
    return m && m->isActiveAndEnabled();
}

void WorldImpl::ApplyBodyGravity(BodyProxy& b) {
    bool on = !b.kinematic && b.rb->useGravity_;
    b.body->setGravity(on ? ToBt(gravity) : btVector3(0, 0, 0));
}

void WorldImpl::RebuildBody(BodyProxy& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody* body = b.body.get();
    b.SettleKinematic();
    Reshaped(b);
    if (b.inWorld) {
        RemoveRigidBody(b);
        Touch(b);
    }
    b.parked = false;
    if (!rb.isActiveAndEnabled()) return;
    btTransform pose = BodyPose(b);
    btTransform inv = pose.inverse();
    auto compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    std::uint32_t group = 0, mask = 0xffffffffu;
    const LayerTable& lt = layers();
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        ColliderProxy* p = b.solids[i];
        p->childIndex = static_cast<int>(i);
        p->layer = p->collider->object().layer();
        compound->addChildShape(inv * ColliderPose(*p), p->shape.get());
        p->version = p->collider->transform().version();
        group |= 1u << (p->layer & 31);
        mask &= lt.CollisionMask(p->layer);
    }
    static btSphereShape placeholder(0.05f);
    bool hasSolids = !b.solids.empty();
    if (!hasSolids) {
        compound->addChildShape(btTransform::getIdentity(), &placeholder);
        group = 0;
        mask = 0;
    }
    b.kinematic = rb.isKinematic_ || IsMotorDriven(rb);
    b.direct = b.solids.size() == 1 && SamePose(ColliderPose(*b.solids[0]), pose);
    // Kinematic bodies have no inertia to keep, so an offset solid can be the shape itself.
    b.shifted = !b.direct && b.kinematic && b.solids.size() == 1;
    b.offset = b.shifted ? compound->getChildTransform(0) : btTransform::getIdentity();
    b.direct = b.direct || b.shifted;
    // The compound still gives the inertia, so a direct body moves as it did in one.
    body->setCollisionShape(b.direct ? b.solids[0]->shape.get() : compound.get());
    b.compound = std::move(compound);
    float mass = std::max(rb.mass_, 1e-4f);
    btVector3 inertia(0, 0, 0);
    if (hasSolids) {
        b.compound->calculateLocalInertia(1, b.solidInertia);
        if (!b.kinematic) b.compound->calculateLocalInertia(mass, inertia);
    } else if (!b.kinematic) {
        if (!b.solidInertia.isZero()) {
            // Solids switched off for a moment (a plank thrown off a stack) do not change how
            // the body turns: the placeholder's tiny inertia would turn a kick into thousands
            // of radians a second, which the contacts cannot stop once the solids are back.
            inertia = b.solidInertia * mass;
        } else {
            placeholder.calculateLocalInertia(mass, inertia);
        }
    }
    body->setMassProps(b.kinematic ? 0.0f : mass, inertia);
    // Bullet keeps the world inverse inertia of the old mass until told: a plank that fell
    // as a dynamic body and was laid into a bridge would still spin in the solver, and the
    // racers standing on it would slide down through it.
    body->updateInertiaTensor();
    int flags = body->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(flags);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // A body that cannot turn (a racer) gets no gyroscopic term: it would always be zero,
    // and working it out is most of what the solver's setup spends on each awake body.
    if ((rb.constraints_ & kFreezeRotation) == kFreezeRotation)
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    else
        body->setFlags(body->getFlags() | BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    int c = rb.constraints_;
    body->setLinearFactor(btVector3((c & kFreezePositionX) ? 0 : 1, (c & kFreezePositionY) ? 0 : 1, (c & kFreezePositionZ) ? 0 : 1));
    body->setAngularFactor(btVector3((c & kFreezeRotationX) ? 0 : 1, (c & kFreezeRotationY) ? 0 : 1, (c & kFreezeRotationZ) ? 0 : 1));
    body->setLinearVelocity(body->getLinearVelocity() * body->getLinearFactor());
    body->setAngularVelocity(body->getAngularVelocity() * body->getAngularFactor());
    // Drag as 1 / (1 + drag * dt) per step, in Bullet's per-second damping.
    auto damping = [&](float d) {
        if (d <= 0) return 0.0f;
        float perStep = 1.0f / (1.0f + d * fixedDt);
        return std::clamp(1.0f - std::pow(perStep, 1.0f / fixedDt), 0.0f, 1.0f);
    };
    body->setDamping(damping(rb.drag_), damping(rb.angularDrag_));
    body->setFriction(0.5f);
    body->setRestitution(0.0f);
    body->setWorldTransform(BulletPose(b, pose));
    body->setInterpolationWorldTransform(BulletPose(b, pose));
    b.seenPose = body->getWorldTransform();
    b.reach = BodyReach(b);
    body->setUserIndex(b.kinematic ? kKindMoving : kKindDynamic);
    if (b.kinematic) {
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        // Kinematic bodies sleep once they have stood still for a while and wake when their
        // transform moves: resting planks then cost nothing and wake nothing around them.
        // A racer's motor body stays awake, so triggers that move around a standing racer
        // still see it.
        if (IsMotorDriven(rb)) {
            body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body->forceActivationState(ACTIVE_TAG);
            body->setDeactivationTime(0);
        }
    } else {
        body->forceActivationState(ACTIVE_TAG);
        body->setDeactivationTime(0);
    }
    b.version = rb.transform().version();
    if (b.kinematic && !hasSolids) {
        b.parked = true;
        return;
    }
    world.addRigidBody(body, static_cast<int>(group), static_cast<int>(mask));
    ApplyBodyGravity(b);
    b.inWorld = true;
    if (b.followerSlot >= 0 && body->isStaticObject()) wakefulFollowers.push_back(&b);  // never listed
    Touch(b);
}

void WorldImpl::RemoveRigidBody(BodyProxy& b) {
    if (!b.inWorld) return;
    NoteChanged(b);
    world.Forget(b.body.get());
    world.removeRigidBody(b.body.get());
    b.inWorld = false;
}

void WorldImpl::Flush() {
    if (dirtyColliders.empty() && dirtyBodies.empty()) return;
    // Colliders first: attaching marks bodies dirty.
    for (int guard = 0; guard < 4 && (!dirtyColliders.empty() || !dirtyBodies.empty()); ++guard) {
        for (std::size_t i = 0; i < dirtyColliders.size(); ++i) {
            ColliderProxy* p = dirtyColliders[i];
            p->dirty = false;
            Detach(*p);
            Attach(*p);
        }
        dirtyColliders.clear();
        for (std::size_t i = 0; i < dirtyBodies.size(); ++i) {
            BodyProxy* b = dirtyBodies[i];
            b->dirty = false;
            RebuildBody(*b);
        }
        dirtyBodies.clear();
    }
}

ColliderProxy* WorldImpl::NearestPart(const BodyProxy& b, const btCollisionObject* o, const btVector3* point) {
    ColliderProxy* best = b.solids[0];
    float bestD = 1e30f;
    const btTransform& wt = o->getWorldTransform();
    for (int i = 0; i < b.compound->getNumChildShapes(); ++i) {
        btVector3 mn, mx;
        b.compound->getChildShape(i)->getAabb(wt * b.compound->getChildTransform(i), mn, mx);
        btVector3 q = *point;
        q.setMax(mn);
        q.setMin(mx);
        float d = (q - *point).length2();
        if (d < bestD && i < static_cast<int>(b.solids.size())) {
            bestD = d;
            best = b.solids[static_cast<std::size_t>(i)];
        }
    }
    return best;
}

// ---- stepping ------------------------------------------------------------------------

void WorldImpl::SyncBeforeStep() {
    // A trigger on a sleeping body sleeps with it: its contacts stay as they are. Only two
    // kinds of follower body can have changed since the last sync: those whose followers
    // were awake (they may sleep now), and listed ones (an unlisted body sleeps: whatever
    // wakes it, our Wake or Bullet's islands, lists it again). Hundreds of planks lying
    // asleep are in neither. Each body's followers are set on their own: order is no matter.
    ++syncSerial;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < wakefulFollowers.size(); ++i) {
        BodyProxy* b = wakefulFollowers[i];
        if (b->followerSlot < 0 || b->wakefulSync == syncSerial) continue;  // no followers now, or seen
        HandActivationOn(*b);
        // Static bodies are never listed: they stay here whatever their state.
        if (b->followersAwake || !b->body || b->body->isStaticObject()) {
            b->wakefulSync = syncSerial;
            wakefulFollowers[kept++] = b;
        }
    }
    wakefulFollowers.resize(kept);
    for (int i = 0; i < world.listedCount(); ++i) {
        auto* tag = static_cast<ObjectTag*>(world.nonStaticBody(i)->getUserPointer());
        if (!tag || tag->type != ObjectTag::Type::Body) continue;
        auto* b = static_cast<BodyProxy*>(tag);
        if (b->followerSlot < 0 || b->followersAwake) continue;
        HandActivationOn(*b);
        if (b->followersAwake && b->wakefulSync != syncSerial) {
            b->wakefulSync = syncSerial;
            wakefulFollowers.push_back(b);
        }
    }
    // Only what moved since the last sync, in registration order (a sleeper's new bounds
    // add its broad-phase pairs at once, and their order is the solver's). Bounds of objects
    // that are awake are refreshed by the step itself; only sleeping ones need it here.
    auto byIndex = [](const auto* x, const auto* y) { return x->index < y->index; };
    std::sort(movedColliders.begin(), movedColliders.end(), byIndex);
    for (std::size_t i = 0; i < movedColliders.size(); ++i) {
        ColliderProxy* p = movedColliders[i];
        p->moveQueued = false;
        if (p->body && p->childIndex >= 0) {
            QueueMove(*p->body);
            continue;
        }
        if (!p->inWorld) continue;
        if (p->collider->transform().version() != p->version) PlaceLone(*p, false, !p->object->isActive());
    }
    movedColliders.clear();
    std::sort(movedBodies.begin(), movedBodies.end(), byIndex);
    for (std::size_t i = 0; i < movedBodies.size(); ++i) {
        BodyProxy* b = movedBodies[i];
        b->moveQueued = false;
        SyncBody(*b);
    }
    movedBodies.clear();
}

void WorldImpl::HandActivationOn(BodyProxy& b) {
    if (!b.inWorld) return;
    bool awake = b.body->isActive();
    if (awake == b.followersAwake) return;
    b.followersAwake = awake;
    for (ColliderProxy* p : b.followers)
        if (p->inWorld) world.SetMovingAwake(p->object.get(), awake);
}

void WorldImpl::SyncBody(BodyProxy& bp) {
    BodyProxy* b = &bp;
    if (b->parked) {
        Transform& t = b->rb->transform();
        if (t.version() == b->version) return;
        // The velocity Bullet would give a kinematic body, kept for when it becomes dynamic.
        // The last pose stays in the interpolation transform, as saving the state would leave
        // it. Carried every step, the poses are only noted until something reads them.
        const Vector3 position = t.position();
        const Quaternion rotation = t.rotation();
        const btVector3 last = b->parkedPending ? ToBt(b->parkedPosition) : b->body->getWorldTransform().getOrigin();
        b->parkedJump = (ToBt(position) - last).length() > kTeleportDistance;
        b->parkedHasPrevious = b->parkedPending;
        b->parkedPreviousPosition = b->parkedPosition;
        b->parkedPreviousRotation = b->parkedRotation;
        b->parkedPosition = position;
        b->parkedRotation = rotation;
        b->parkedPending = true;
        b->kinematicStale = true;
        b->staleDt = fixedDt;
        b->version = t.version();
        return;
    }
    if (!b->inWorld) return;
    Transform& t = b->rb->transform();
    bool moved = t.version() != b->version;
    bool childMoved = false;
    for (ColliderProxy* p : b->solids)
        if (p->collider->transform().version() != p->version) childMoved = true;
    if (!moved && !childMoved) return;
    const float reach = b->reach;  // of the parts as they were: their moves on the body come on top
    const bool measure = b->triggerPairCount != 0;  // see PlaceLone
    float partsMoved = 0;
    btTransform pose = BulletPose(*b, BodyPose(*b));
    btRigidBody* body = b->body.get();
    if (childMoved && b->direct) {
        ColliderProxy* p = b->solids[0];
        // A shifted body's pose is the product of two: rounding far from the origin is no move.
        btTransform at = ColliderPose(*p);
        bool same = b->shifted ? (at.getOrigin() - pose.getOrigin()).length2() <= 1e-8f &&
                                     at.getRotation().dot(pose.getRotation()) >= 1 - 1e-6f
                               : SamePose(at, pose);
        if (!same) {
            RebuildBody(*b);  // the solid moved on the body: posed anew, a compound if need be
            return;
        }
        Vector3 scale = Abs(p->collider->transform().lossyScale());
        if (!(scale == p->scale)) UpdateShape(*p);
        p->version = p->collider->transform().version();
    } else if (childMoved) {
        btTransform inv = pose.inverse();
        bool reposed = false;
        for (ColliderProxy* p : b->solids) {
            Vector3 scale = Abs(p->collider->transform().lossyScale());
            if (!(scale == p->scale)) UpdateShape(*p);
            p->version = p->collider->transform().version();
            const btTransform local = inv * ColliderPose(*p);
            const btTransform& was = b->compound->getChildTransform(p->childIndex);
            if (local == was) continue;  // moved with the body only
            if (measure) partsMoved = std::max(partsMoved, Displacement(was, local, p->reach));
            b->compound->updateChildTransform(p->childIndex, local, false);
            reposed = true;
        }
        if (reposed) {
            b->compound->recalculateLocalAabb();
            b->reach = BodyReach(*b);
        }
    }
    if (moved) {
        if (b->kinematic) {
            float jump = (pose.getOrigin() - body->getWorldTransform().getOrigin()).length();
            body->setWorldTransform(pose);
            if (jump > kTeleportDistance) body->setInterpolationWorldTransform(pose);
            world.Wake(body);
        } else {
            body->setWorldTransform(pose);
            body->setInterpolationWorldTransform(pose);
            world.Wake(body);
        }
    }
    if (measure) {
        b->travel += partsMoved + Displacement(b->seenPose, body->getWorldTransform(), reach);
        b->seenPose = body->getWorldTransform();
    } else {
        b->seenPose = body->getWorldTransform();  // a pair made later starts afresh
    }
    if (!body->isActive()) {
        world.updateSingleAabb(body);
        Touch(*b);
    }
    b->version = t.version();
}

void WorldImpl::NoteTravel(BodyProxy& b) {
    b.travelStep = stepSerial;
    const btTransform& pose = b.body->getWorldTransform();
    if (pose == b.seenPose) return;
    b.travel += Displacement(b.seenPose, pose, b.reach);
    b.seenPose = pose;
}

void WorldImpl::WriteBack() {
    // Only listed bodies can have moved: the rest sleep.
    for (int i = 0; i < world.listedCount(); ++i) {
        auto* b = static_cast<BodyProxy*>(static_cast<ObjectTag*>(world.nonStaticBody(i)->getUserPointer()));
        if (!b->inWorld || b->kinematic || !b->body->isActive()) continue;
        const btTransform& wt = b->body->getWorldTransform();
        Transform& t = b->rb->transform();
        t.SetPositionAndRotation(FromBt(wt.getOrigin()), FromBt(wt.getRotation()));
        b->version = t.version();
        for (ColliderProxy* p : b->solids) p->version = p->collider->transform().version();
    }
}

bool WorldImpl::SinglePart(const btCollisionObject* o) const {
    if (o->getCollisionShape()->getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return true;
    auto* tag = static_cast<ObjectTag*>(o->getUserPointer());
    return tag && tag->type == ObjectTag::Type::Body && static_cast<BodyProxy*>(tag)->solids.size() <= 1;
}

// Called from the broad phase during the step with a trigger and what it may touch; adds
// the touching part pairs to `newPairs`. Two sleeping sides keep what they had, as a
// sleeping pair keeps its contacts: the near callback does not call here and they stay
// in pairNodes untouched. A sleeper moved or re-added since the last step is
// tested like an awake one.
std::uint32_t WorldImpl::TriggerPair(const btCollisionObject* o0, const btCollisionObject* o1, bool* complete,
                                     float* slack, TriggerPairIndex::Answer* answer) {
    if (complete) *complete = true;
    if (slack) *slack = 0;
    if (answer) answer->part = nullptr;
    if (KindOf(o1) & kKindTrigger) std::swap(o0, o1);
    auto* trigger = static_cast<ColliderProxy*>(static_cast<ObjectTag*>(o0->getUserPointer()));
    auto* tag = static_cast<ObjectTag*>(o1->getUserPointer());
    if (!trigger || !tag) return 0;
    const btCollisionShape& triggerShape = *o0->getCollisionShape();
    const btTransform& triggerPose = o0->getWorldTransform();
    auto test = [&](ColliderProxy* part, const btCollisionShape& shape, const btTransform& pose) {
        if (!part || part == trigger) return false;
        if (!ShapesOverlap(triggerShape, triggerPose, shape, pose, slack)) return false;
        newPairs.push_back(MakePair(trigger, part, true));
        if (answer) {
            answer->trigger = trigger;
            answer->part = part;
            answer->key = newPairs.back().key;
        }
        return true;
    };
    if (tag->type == ObjectTag::Type::Lone)
        return test(static_cast<ColliderProxy*>(tag), *o1->getCollisionShape(), o1->getWorldTransform()) ? 1u : 0u;
    auto* body = static_cast<BodyProxy*>(tag);
    if (body->direct) return test(body->solids[0], *o1->getCollisionShape(), o1->getWorldTransform()) ? 1u : 0u;
    const btCompoundShape& compound = *body->compound;
    const btTransform& wt = o1->getWorldTransform();
    int n = std::min(compound.getNumChildShapes(), static_cast<int>(body->solids.size()));
    if (n == 1) return test(body->solids[0], *compound.getChildShape(0), wt * compound.getChildTransform(0)) ? 1u : 0u;
    if (complete) *complete = n <= 32;
    answer = nullptr;  // several parts: replayed from the mask
    float* partSlack = slack;
    slack = nullptr;  // of one part only: taken as none
    if (partSlack) *partSlack = 0;
    // Several parts: only those whose bounds reach the trigger's.
    btVector3 tmin, tmax;
    triggerShape.getAabb(triggerPose, tmin, tmax);
    std::uint32_t hits = 0;
    for (int i = 0; i < n; ++i) {
        btTransform pose = wt * compound.getChildTransform(i);
        btVector3 mn, mx;
        compound.getChildShape(i)->getAabb(pose, mn, mx);
        if (!TestAabbAgainstAabb2(tmin, tmax, mn, mx)) continue;
        if (test(body->solids[static_cast<std::size_t>(i)], *compound.getChildShape(i), pose) && i < 32) hits |= 1u << i;
    }
    return hits;
}

// A touching pair found again, as CollectPairs would take it from `newPairs`: straight to
// its node when that is where it was, else by its key, else as new.
void WorldImpl::Replay(const btCollisionObject* o0, const btCollisionObject* o1, TriggerPairIndex::Answer& a) {
    if (!a.part) {
        ReplayTriggerPair(o0, o1, a.hits);
        return;
    }
    std::uint32_t at = a.node;
    if (at >= pairNodes.size() || pairNodes[at].pair.key != a.key) {
        const Pair pr = MakePair(a.trigger, a.part, true);
        at = FindPair(pr);
        if (at == kNoPair) {
            newPairs.push_back(pr);
            return;
        }
    }
    a.node = at;
    PairNode& n = pairNodes[at];
    if (n.seen == stepSerial) return;
    if (!n.pair.trigger) SetPairKind(n, at, true);
    n.seen = stepSerial;
}

void WorldImpl::ReplayTriggerPair(const btCollisionObject* o0, const btCollisionObject* o1, std::uint32_t hits) {
    if (hits == 0) return;
    if (KindOf(o1) & kKindTrigger) std::swap(o0, o1);
    auto* trigger = static_cast<ColliderProxy*>(static_cast<ObjectTag*>(o0->getUserPointer()));
    auto* tag = static_cast<ObjectTag*>(o1->getUserPointer());
    if (tag->type == ObjectTag::Type::Lone) {
        newPairs.push_back(MakePair(trigger, static_cast<ColliderProxy*>(tag), true));
        return;
    }
    const std::vector<ColliderProxy*>& solids = static_cast<BodyProxy*>(tag)->solids;
    for (; hits != 0; hits &= hits - 1)
        newPairs.push_back(MakePair(trigger, solids[static_cast<std::size_t>(std::countr_zero(hits))], true));
}

// The listed trigger pairs the near callback would not skip: those with a side awake or
// changed in this step. Only such objects can be a side of one (see TriggerPairIndex::Listed).
void WorldImpl::VisitLiveTriggerPairs() {
    triggerPairs.VisitPairsOf(
        [&](auto&& each) {
            for (const btCollisionObject* o : world.awakeObjects())
                if (auto* tag = static_cast<ObjectTag*>(o->getUserPointer())) each(*tag);
            for (const Changed& c : changed)
                if (c.tag->touchedStep == stepSerial) each(*c.tag);
        },
        [&](const btCollisionObject* o0, const btCollisionObject* o1, TriggerPairIndex::Answer& answer) {
            if (!o0->isActive() && !o1->isActive() && Untouched(o0) && Untouched(o1)) return;
            // Awake but not moved, or not far, since the last test (a racer standing in a
            // zone, planks settling in a pile): the same answer.
            ObjectTag& t0 = *static_cast<ObjectTag*>(o0->getUserPointer());
            ObjectTag& t1 = *static_cast<ObjectTag*>(o1->getUserPointer());
            // Simulated bodies move in Bullet's step, behind our back (not while it looks at pairs).
            if ((KindOf(o0) & kKindDynamic) && t0.travelStep != stepSerial) NoteTravel(static_cast<BodyProxy&>(t0));
            if ((KindOf(o1) & kKindDynamic) && t1.travelStep != stepSerial) NoteTravel(static_cast<BodyProxy&>(t1));
            if (StillHolds(t0, t1, answer)) {
                if (answer.hits != 0) Replay(o0, o1, answer);
                return;
            }
            answer.hits = TriggerPair(o0, o1, &answer.known, &answer.slack, &answer);
            answer.testedAt = poseClock;
            answer.travel[0] = t0.travel;
            answer.travel[1] = t1.travel;
        });
}

void WorldImpl::CollectPairs() {
    const std::uint32_t step = stepSerial - 1;
    // Trigger pairs are already in `newPairs`, added during the step.
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // Between two sleepers nobody moved Bullet left the manifold as it was, and its pairs
        // are kept as they were (VisitPair): most of a crowded map's manifolds.
        if (SleptThrough(o0, step) && SleptThrough(o1, step)) continue;
        bool trigger = ((KindOf(o0) | KindOf(o1)) & kKindTrigger) != 0;
        float touch = trigger ? kTriggerTouch : kCollisionTouch;
        // One point names the pair unless a side is a body made of several parts.
        bool onePointEnough = SinglePart(o0) && SinglePart(o1);
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            if (pt.getDistance() > touch) continue;
            ColliderProxy* a = Resolve(o0, pt.m_index0, &pt.m_positionWorldOnA);
            ColliderProxy* b = Resolve(o1, pt.m_index1, &pt.m_positionWorldOnB);
            if (!a || !b || a == b) continue;
            newPairs.push_back(MakePair(a, b, trigger));
            if (onePointEnough) break;
        }
    }
    // Differences with the last step. A trigger pair whose sides both slept untouched was
    // skipped by the near callback and stays as it was; only pairs with a side that was
    // awake or changed, and solid pairs, are looked at. `newPairs` is not sorted: nearly all
    // of it touched in the last step too, and a pair listed twice finds its node already
    // seen. Only the enters, delivered in key order, are sorted.
    enters.clear();
    exits.clear();
    for (const Pair& fresh : newPairs) {
        std::uint32_t at = FindPair(fresh);
        if (at == kNoPair) {
            enters.push_back(fresh);
            at = InsertPair(fresh);
        } else {
            PairNode& n = pairNodes[at];
            if (n.seen == step) continue;  // listed twice (several contact points)
            if (n.pair.trigger != fresh.trigger) SetPairKind(n, at, fresh.trigger);
        }
        pairNodes[at].seen = step;
    }
    std::sort(enters.begin(), enters.end());
    for (std::size_t i = solidPairs.size(); i-- > 0;) VisitPair(solidPairs[i], step);
    for (const btCollisionObject* o : world.awakeObjects())
        VisitPairsOf(*static_cast<ObjectTag*>(o->getUserPointer()), step);
    world.ClearAwake();
    std::size_t later = 0;
    for (const Changed& c : changed) {
        if (c.step > step)
            changed[later++] = c;  // changed after this step looked: the next one sees it
        else
            VisitPairsOf(*c.tag, step);
    }
    changed.resize(later);
    std::sort(exits.begin(), exits.end());
}

std::uint32_t WorldImpl::FindPair(const Pair& pr) const {
    // Along the shorter list: a zone touches many planks, a plank few zones.
    const ColliderProxy* side = pr.low->pairCount <= pr.high->pairCount ? pr.low : pr.high;
    for (std::uint32_t at = side->firstPair; at != kNoPair;) {
        const PairNode& n = pairNodes[at];
        if (n.pair.key == pr.key) return at;
        at = n.next[n.pair.low == side ? 0 : 1];
    }
    return kNoPair;
}

std::uint32_t WorldImpl::InsertPair(const Pair& pr) {
    const std::uint32_t at = TakeSlot(pairNodes, freePairNodes);
    PairNode& n = pairNodes[at];
    n = PairNode{};
    n.pair = pr;
    ColliderProxy* sides[2] = {pr.low, pr.high};
    for (int k = 0; k < 2; ++k) {
        ColliderProxy* p = sides[k];
        n.prev[k] = kNoPair;
        n.next[k] = p->firstPair;
        if (p->firstPair != kNoPair) {
            PairNode& head = pairNodes[p->firstPair];
            head.prev[head.pair.low == p ? 0 : 1] = at;
        }
        p->firstPair = at;
        ++p->pairCount;
    }
    if (!pr.trigger) SetPairKind(n, at, false);
    return at;
}

void WorldImpl::SetPairKind(PairNode& n, std::uint32_t at, bool trigger) {
    n.pair.trigger = trigger;
    if (!trigger && n.solidSlot == kNoPair) {
        n.solidSlot = static_cast<std::uint32_t>(solidPairs.size());
        solidPairs.push_back(at);
    } else if (trigger && n.solidSlot != kNoPair) {
        std::uint32_t last = solidPairs.back();
        solidPairs[n.solidSlot] = last;
        pairNodes[last].solidSlot = n.solidSlot;
        solidPairs.pop_back();
        n.solidSlot = kNoPair;
    }
}

void WorldImpl::RemovePair(std::uint32_t at) {
    PairNode& n = pairNodes[at];
    SetPairKind(n, at, true);  // off the solid list
    ColliderProxy* sides[2] = {n.pair.low, n.pair.high};
    for (int k = 0; k < 2; ++k) {
        ColliderProxy* p = sides[k];
        if (n.prev[k] != kNoPair) {
            PairNode& prev = pairNodes[n.prev[k]];
            prev.next[prev.pair.low == p ? 0 : 1] = n.next[k];
        } else {
            p->firstPair = n.next[k];
        }
        if (n.next[k] != kNoPair) {
            PairNode& next = pairNodes[n.next[k]];
            next.prev[next.pair.low == p ? 0 : 1] = n.prev[k];
        }
        --p->pairCount;
    }
    n.pair.key = 0;  // no pair's (serials start at 1): a stale index finds nothing here
    freePairNodes.push_back(at);
}

void WorldImpl::PairGone(std::uint32_t at) {
    const PairNode& n = pairNodes[at];
    if (n.pair.trigger) exits.push_back(n.pair);
    RemovePair(at);
}

void WorldImpl::VisitPairsOf(ColliderProxy& p, std::uint32_t step) {
    for (std::uint32_t at = p.firstPair; at != kNoPair;) {
        const PairNode& n = pairNodes[at];
        std::uint32_t next = n.next[n.pair.low == &p ? 0 : 1];
        VisitPair(at, step);
        at = next;
    }
}

void WorldImpl::VisitPairsOf(ObjectTag& tag, std::uint32_t step) {
    if (tag.type == ObjectTag::Type::Lone) {
        VisitPairsOf(static_cast<ColliderProxy&>(tag), step);
        return;
    }
    for (ColliderProxy* p : static_cast<BodyProxy&>(tag).solids) VisitPairsOf(*p, step);
}

namespace {

SceneObject* BodyObjectOf(ColliderProxy* p) {
    if (p->body && &p->body->rb->object() != &p->collider->object()) return &p->body->rb->object();
    return nullptr;
}

}  // namespace

void WorldImpl::DeliverEvents() {
    if (enters.empty() && exits.empty()) return;
    delivering = true;
    auto lookup = [&](std::uint32_t id) -> ColliderProxy* {
        auto it = byId.find(id);
        return it == byId.end() ? nullptr : it->second;
    };
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
    auto send = [&](SceneObject& to, Collider& other, Kind k) {
        switch (k) {
            case Kind::TriggerEnter: to.SendTriggerEnter(other); break;
            case Kind::TriggerExit: to.SendTriggerExit(other); break;
            case Kind::CollisionEnter: to.SendCollisionEnter(other); break;
        }
    };
    auto deliver = [&](const Pair& pr, Kind k) {
        auto ida = static_cast<std::uint32_t>(pr.key >> 32), idb = static_cast<std::uint32_t>(pr.key & 0xffffffffu);
        // Both sides get the other collider; each lookup is repeated since callbacks may remove colliders.
        for (int side = 0; side < 2; ++side) {
            ColliderProxy* self = lookup(side == 0 ? ida : idb);
            ColliderProxy* other = lookup(side == 0 ? idb : ida);
            if (!self || !other) return;
            Ref<Collider> otherRef(other->collider);
            SceneObject* bodyObject = BodyObjectOf(self);
            Ref<SceneObject> bodyRef(bodyObject);
            send(self->collider->object(), *other->collider, k);
            if (bodyRef && otherRef) send(*bodyRef, *otherRef, k);
        }
    };
    for (const Pair& pr : exits) deliver(pr, Kind::TriggerExit);
    for (const Pair& pr : enters) deliver(pr, pr.trigger ? Kind::TriggerEnter : Kind::CollisionEnter);
    delivering = false;
}

void WorldImpl::StepMotors(float dt) {
    ++motorIteration;
    const std::size_t n = motors.size();
    for (std::size_t i = 0; i < n && i < motors.size(); ++i) {
        KinematicCharacterMotor* m = motors[i];
        if (!m || !m->isActiveAndEnabled()) continue;
        Flush();
        m->Simulate(dt);
    }
    --motorIteration;
    if (motorIteration == 0 && motorHoles) {
        motors.erase(std::remove(motors.begin(), motors.end(), nullptr), motors.end());
        motorHoles = false;
    }
}

void WorldImpl::Step(float dt) {
    fixedDt = dt;
    Flush();
    StepMotors(dt);
    Flush();
    SyncBeforeStep();
    newPairs.clear();
    // Bullet keeps the sleep delay in one global; every world sets its own before it steps.
    static const PhysicsTuning kDefaultTuning;
    const PhysicsTuning& tuning = scene->resources() ? scene->resources()->physicsTuning() : kDefaultTuning;
    gDeactivationTime = tuning.sleepSeconds;
    btContactSolverInfo& solverInfo = world.getSolverInfo();
    solverInfo.m_numIterations = tuning.solverIterations;
    solverInfo.m_leastSquaresResidualThreshold = tuning.solverResidualThreshold;
    world.maxAngularSpeed = tuning.maxAngularSpeed;
    // Every wake of ours went through Wake (listed at once); Bullet wakes bodies only inside
    // its step, where solveConstraints lists them again.
    world.stepSimulation(dt, 0, dt);
    world.UnlistSleeping();
    ++stepSerial;  // what changes from here on belongs to the next step
    WriteBack();
    CollectPairs();
    DeliverEvents();
    Flush();
}

}  // namespace physics_detail

// ---- PhysicsWorld --------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : impl_(std::make_unique<WorldImpl>(scene)) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    if (auto* w = scene.GetSystem<PhysicsWorld>()) return *w;
    return scene.AddSystem<PhysicsWorld>(scene);
}

Vector3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vector3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(ToBt(g));
    for (BodyProxy* b : impl_->bodies)
        if (b->inWorld) {
            impl_->ApplyBodyGravity(*b);
            impl_->world.Wake(b->body.get());
        }
}

LayerTable& PhysicsWorld::layers() { return impl_->layers(); }

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
    layers().SetCollides(a, b, collide);
    RefreshLayers();
}

void PhysicsWorld::RefreshLayers() { impl_->RefreshAll(); }

void PhysicsWorld::RegisterMotor(KinematicCharacterMotor& motor) {
    auto& v = impl_->motors;
    if (std::find(v.begin(), v.end(), &motor) == v.end()) v.push_back(&motor);
}

void PhysicsWorld::UnregisterMotor(KinematicCharacterMotor& motor) {
    auto& v = impl_->motors;
    auto it = std::find(v.begin(), v.end(), &motor);
    if (it == v.end()) return;
    if (impl_->motorIteration > 0) {
        *it = nullptr;
        impl_->motorHoles = true;
    } else {
        v.erase(it);
    }
}

bool PhysicsWorld::IsRegistered(const KinematicCharacterMotor& motor) const {
    auto& v = impl_->motors;
    return std::find(v.begin(), v.end(), &motor) != v.end();
}

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl_->bodies.size()); }
int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }
int PhysicsWorld::awakeBodyCount() const {
    int n = 0;
    for (BodyProxy* b : impl_->bodies)
        if (b->inWorld && !b->kinematic && b->body->isActive()) ++n;
    return n;
}

void PhysicsWorld::OnShutdown(Scene&) { impl_->motors.clear(); }

}  // namespace engine
