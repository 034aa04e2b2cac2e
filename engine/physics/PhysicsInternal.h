#pragma once
// Private to engine/physics: the Bullet objects behind colliders and bodies.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/content/LayerTable.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/BoxBoxContact.h"
#include "engine/physics/CapsuleBoxContact.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerPairIndex.h"

namespace engine {
class Scene;
class KinematicCharacterMotor;
class ICharacterController;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Kinds kept in btCollisionObject::userIndex, read by the pair filter.
constexpr int kKindTrigger = 1;  // reports, never blocks
constexpr int kKindDynamic = 2;  // a simulated body
constexpr int kKindMoving = 4;   // kinematic: follows a transform, a body or a motor

struct BodyProxy;
struct WorldImpl;

// What a btCollisionObject's user pointer leads to. It also watches its transform: the
// proxies on one transform form a chain whose head is the transform's watcher, and a
// change queues them all for the next step's sync.
struct ObjectTag : TransformWatcher {
    enum class Type { Lone, Body } type;
    explicit ObjectTag(Type t) : type(t) {}
    ObjectTag(const ObjectTag&) = delete;
    ObjectTag& operator=(const ObjectTag&) = delete;
    // The step in which the object's bounds or world membership last changed while the
    // world may not see it (asleep or static): its broad-phase pairs may have changed.
    std::uint32_t touchedStep = 0;
    // The step whose bounds pass found the object awake (see BulletWorld::updateAabbs).
    std::uint32_t activeStep = 0;
    // The pose clock (WorldImpl::poseClock) when its Bullet shape or parts last changed: a
    // trigger pair whose sides are both older than its last test keeps its answer while they
    // have not moved further, together, than that test's slack.
    std::uint32_t poseStamp = 0;
    // How far its Bullet object has moved in all (any point within `reach` of its origin, at
    // most), moves in Bullet's step included. Kept only while it is a side of a trigger pair:
    // a pair made later takes it as it then is.
    double travel = 0;
    std::uint32_t travelStep = 0;  // the step that last brought a simulated body's up to date
    float reach = 0;  // how far its shape reaches from the object's origin
    // Its object's trigger pairs in Bullet's pair cache (WorldImpl::triggerPairs).
    std::uint32_t firstTriggerPair = TriggerPairIndex::kNone;
    std::uint32_t triggerPairCount = 0;
    WorldImpl* world = nullptr;
    Transform* watched = nullptr;
    ObjectTag* nextWatch = nullptr;
    bool moveQueued = false;
    void OnTransformChanged(Transform&) override;
};

// One enabled collider. A solid collider of a body is a child of the body's compound
// shape; every other collider (static, trigger, motor capsule) has its own object.
struct ColliderProxy final : ObjectTag {
    ColliderProxy() : ObjectTag(Type::Lone) {}
    Collider* collider = nullptr;
    std::uint32_t serial = 0;
    std::size_t index = 0;  // in WorldImpl::colliders
    std::unique_ptr<btCollisionShape> shape;
    ColliderShape::Kind kind = ColliderShape::Kind::Box;
    int direction = 1;
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool dirty = false;
    bool trigger = false;
    bool moving = false;
    BodyProxy* body = nullptr;
    int childIndex = -1;  // in the body's compound, or -1 when not a solid child
    std::uint32_t version = 0xffffffffu;
    Vector3 scale = Vector3::one();
    int layer = 0;
    std::uint32_t queryStamp = 0;
    // The touching pairs it is a side of (WorldImpl::pairNodes), linked through the nodes.
    std::uint32_t firstPair = 0xffffffffu;
    std::uint32_t pairCount = 0;
};

struct BodyProxy final : ObjectTag {
    BodyProxy() : ObjectTag(Type::Body) {}
    Rigidbody* rb = nullptr;
    std::size_t index = 0;
    std::unique_ptr<btRigidBody> body;
    // Every solid, at its pose in the body. The compound also serves as the body's shape,
    // except for a body that is one solid at its own origin (a plank): that body uses the
    // solid's shape itself (`direct`), and Bullet's compound algorithms stay out of its pairs.
    std::unique_ptr<btCompoundShape> compound;
    bool direct = false;
    // A kinematic body of one solid off its origin (a racer's capsule) is direct too: Bullet's
    // body then sits at the solid, `offset` from the transform, and the sync converts.
    bool shifted = false;
    btTransform offset = btTransform::getIdentity();
    std::vector<ColliderProxy*> solids;
    std::vector<ColliderProxy*> followers;  // triggers that move with the body
    bool inWorld = false;
    // Bullet's pose of it when `travel` was last brought up to date.
    btTransform seenPose = btTransform::getIdentity();
    // Kinematic with nothing solid (a carried plank): kept out of the Bullet world, where it
    // could touch nothing, and only follows its transform.
    bool parked = false;
    // A parked body's velocity is worked out from its last move only when something asks
    // for it (the plank is dropped or thrown), not in every step it is carried.
    bool kinematicStale = false;
    float staleDt = 0;
    void SettleKinematic() {
        if (!kinematicStale) return;
        kinematicStale = false;
        PlaceParked();
        body->saveKinematicState(staleDt);
    }
    // A parked body's moves are only noted (its last two poses); its Bullet transforms are
    // set, as each move would have left them, when something reads them (the settle above,
    // which comes first on every way out of parking).
    Vector3 parkedPosition, parkedPreviousPosition;
    Quaternion parkedRotation, parkedPreviousRotation;
    bool parkedPending = false;  // the noted pose is not in the Bullet transforms yet
    bool parkedHasPrevious = false;  // the pose before it is noted too (not in Bullet either)
    bool parkedJump = false;  // the last move was a teleport: no velocity from it
    void PlaceParked() {
        if (!parkedPending) return;
        parkedPending = false;
        const btTransform pose(ToBt(parkedRotation), ToBt(parkedPosition));
        if (parkedJump)
            body->setInterpolationWorldTransform(pose);
        else if (parkedHasPrevious)
            body->setInterpolationWorldTransform(btTransform(ToBt(parkedPreviousRotation), ToBt(parkedPreviousPosition)));
        else
            body->setInterpolationWorldTransform(body->getWorldTransform());
        body->setWorldTransform(pose);
    }
    bool dirty = false;
    bool kinematic = false;
    btVector3 solidInertia{0, 0, 0};  // per unit mass, of the solids it last had
    bool followersAwake = true;  // the activation last given to the followers
    int followerSlot = -1;       // in WorldImpl::followerBodies while it has followers
    std::uint32_t wakefulSync = 0;  // the sync that last kept it in WorldImpl::wakefulFollowers
    std::uint32_t version = 0xffffffffu;
};

// Capsule whose size can change without a new shape.
class ResizableCapsule : public btCapsuleShape {
public:
    ResizableCapsule() : btCapsuleShape(0.5f, 1.0f) {}
    void Set(float radius, float cylinderHeight) {
        m_implicitShapeDimensions.setValue(radius, 0.5f * cylinderHeight, radius);
        m_collisionMargin = radius;
    }
};

// Filter shared by the motor's sweeps and contact tests.
struct MotorFilter {
    const SceneObject* self = nullptr;
    std::uint32_t layerMask = 0xffffffffu;
    ICharacterController* controller = nullptr;
    bool includeDynamic = false;
};

struct SweepHit {
    ColliderProxy* proxy = nullptr;
    Vector3 point;
    Vector3 normal;
    float fraction = 1;
};

struct ContactHit {
    ColliderProxy* proxy = nullptr;
    Vector3 normal;  // out of the other collider, towards the capsule
    float depth = 0;  // positive when penetrating
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

struct WorldImpl;

// Sends trigger pairs to the world's overlap test instead of Bullet's contact algorithms:
// a trigger only needs to know whether it overlaps, so it gets no manifold at all.
class PairDispatcher : public btCollisionDispatcher {
public:
    PairDispatcher(btCollisionConfiguration* config, WorldImpl& owner);
    WorldImpl& owner;

    void dispatchAllCollisionPairs(btOverlappingPairCache* cache, const btDispatcherInfo& info,
                                   btDispatcher* dispatcher) override;

private:
    CapsuleBoxAlgorithm::CreateFunc capsuleBox, boxCapsule;
    BoxBoxAlgorithm::CreateFunc boxBox;
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    void Visit(btBroadphasePair& pair, const btDispatcherInfo& info);
};

struct WorldImpl {
    explicit WorldImpl(Scene& scene);
    ~WorldImpl();

    Scene* scene;
    // Bullet's default pools (4096 manifolds and algorithms, about 4 MB) are filled at
    // start-up; a race uses a few hundred, and more are allocated when it needs them.
    static btDefaultCollisionConstructionInfo PoolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 1024;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
        return info;
    }
    btDefaultCollisionConfiguration config{PoolSizes()};
    PairDispatcher dispatcher{&config, *this};
    TriggerPairIndex triggerPairs;  // told by the broad phase's pair cache: outlives it
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::uint32_t stepSerial = 1;
    // Counts our changes to Bullet shapes and parts (ObjectTag::poseStamp).
    std::uint32_t poseClock = 0;
    void Reshaped(ObjectTag& t) { t.poseStamp = ++poseClock; }
    BulletWorld world{&dispatcher, &broadphase, &solver, &config, stepSerial};
    PairFilter filter;
    LayerTable ownLayers;
    Vector3 gravity{0, -9.81f, 0};
    float fixedDt = 0.02f;

    std::vector<ColliderProxy*> colliders;
    std::vector<BodyProxy*> bodies;
    std::vector<ColliderProxy*> dirtyColliders;
    std::vector<BodyProxy*> dirtyBodies;
    // Moved since the last sync (their transform told us); a body also when a solid moved.
    std::vector<ColliderProxy*> movedColliders;
    std::vector<BodyProxy*> movedBodies;
    std::vector<Collider*> subtreeColliders;
    std::unordered_map<std::uint32_t, ColliderProxy*> byId;
    std::uint32_t nextSerial = 1;
    // Proxies and id-map nodes of removed colliders and bodies, kept for the next ones:
    // enabling and disabling colliders (picking, laying, pooling planks) allocates nothing.
    std::vector<ColliderProxy*> spareColliders;
    std::vector<BodyProxy*> spareBodies;
    std::vector<std::unordered_map<std::uint32_t, ColliderProxy*>::node_type> spareIdNodes;
    std::vector<ColliderProxy*> detachScratch;
    // Bodies with followers, the only ones whose activation the sync hands on.
    std::vector<BodyProxy*> followerBodies;
    // Of those, the ones whose followers were last given an awake state (and any static
    // one): the only ones that can fall asleep. One that sleeps wakes only listed again.
    // May hold stale or repeated entries until the next sync sorts them out.
    std::vector<BodyProxy*> wakefulFollowers;
    std::uint32_t syncSerial = 0;
    void HandActivationOn(BodyProxy& b);
    std::uint32_t queryStamp = 1;

    std::vector<KinematicCharacterMotor*> motors;
    int motorIteration = 0;
    bool motorHoles = false;

    struct Pair {
        std::uint64_t key;  // low serial << 32 | high serial
        bool trigger;
        ColliderProxy* low;  // the sides, in key order; pairs never outlive their proxies
        ColliderProxy* high;
        bool operator<(const Pair& o) const { return key < o.key; }
        bool operator==(const Pair& o) const { return key == o.key; }
    };
    static Pair MakePair(ColliderProxy* a, ColliderProxy* b, bool trigger) {
        if (a->serial > b->serial) std::swap(a, b);
        return {(std::uint64_t{a->serial} << 32) | b->serial, trigger, a, b};
    }
    // What touched after the last step, each pair on the lists of both its sides, so that a
    // step looks only at the pairs of what was awake or changed (and at solid pairs). A step
    // fills `newPairs` with what it saw touch; pairs of two untouched sleepers, trigger or
    // solid, are not looked at and stay as they were.
    static constexpr std::uint32_t kNoPair = 0xffffffffu;
    struct PairNode {
        Pair pair;
        std::uint32_t next[2], prev[2];  // in the lists of pair.low [0] and pair.high [1]
        std::uint32_t seen = 0;          // the step that found it touching
        std::uint32_t visited = 0;       // the step that looked at it last
        std::uint32_t solidSlot = kNoPair;  // in solidPairs, for pairs that are not triggers
    };
    std::vector<PairNode> pairNodes;
    std::vector<std::uint32_t> freePairNodes, solidPairs;
    // Objects whose pairs may have changed while the world did not see them awake, with the
    // step it happened in.
    struct Changed {
        ObjectTag* tag;
        std::uint32_t step;
    };
    std::vector<Changed> changed;
    std::vector<Pair> newPairs, enters, exits;
    std::uint32_t FindPair(const Pair& pr) const;
    std::uint32_t InsertPair(const Pair& pr);
    void RemovePair(std::uint32_t index);
    void SetPairKind(PairNode& n, std::uint32_t index, bool trigger);
    void VisitPairsOf(ColliderProxy& p, std::uint32_t step);
    void VisitPairsOf(ObjectTag& tag, std::uint32_t step);
    // Most pairs a step visits were seen touching in it, or join two sleepers that keep
    // them: those checks stay inline. The rest are gone.
    void VisitPair(std::uint32_t index, std::uint32_t step) {
        PairNode& n = pairNodes[index];
        if (n.visited == step) return;
        n.visited = step;
        if (n.seen != step && !(StillIn(n.pair.low, step) && StillIn(n.pair.high, step))) PairGone(index);
    }
    void PairGone(std::uint32_t index);
    void NoteChanged(ObjectTag& t) { changed.push_back({&t, stepSerial}); }
    void RemoveRigidBody(BodyProxy& b);
    bool delivering = false;

    // Query helpers.
    btSphereShape querySphere{1.0f};
    ResizableCapsule queryCapsule;
    btCollisionObject queryObject;
    ResizableCapsule motorCapsule;
    // The motor sweeps' last spin bound (CastSpin) and what it was worked out for.
    btQuaternion spinRotation{0, 0, 0, 0};
    float spinRadius = -1, spinHalfCore = -1, spin = 0;

    LayerTable& layers();
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void MarkDirty(ColliderProxy& p);
    void MarkDirty(BodyProxy& b);
    void Watch(ObjectTag& tag, Transform& t);
    void Unwatch(ObjectTag& tag);
    void QueueMove(ObjectTag& tag);
    void SyncBody(BodyProxy& b);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void MarkSubtreeDirty(SceneObject& root);
    void ShapeChanged(Collider& c);
    void RefreshAll();

    void Flush();
    void Step(float dt);

    std::unique_ptr<btCollisionShape> CreateShape(ColliderProxy& p);
    bool UpdateShape(ColliderProxy& p);  // false when it must be rebuilt
    void Detach(ColliderProxy& p);
    void Attach(ColliderProxy& p);
    void RebuildBody(BodyProxy& b);
    void PlaceLone(ColliderProxy& p, bool teleport, bool updateBounds = true);
    btTransform ColliderPose(ColliderProxy& p) const;
    btTransform BodyPose(BodyProxy& b) const;
    // Where Bullet's body is for a transform pose: at the solid of a shifted body.
    static btTransform BulletPose(const BodyProxy& b, const btTransform& pose) {
        return b.shifted ? pose * b.offset : pose;
    }
    void SyncBeforeStep();
    void Touch(ObjectTag& t) {
        if (t.touchedStep == stepSerial) return;
        t.touchedStep = stepSerial;
        NoteChanged(t);
    }
    bool Untouched(const btCollisionObject* o) const {
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        return tag && tag->touchedStep != stepSerial;
    }
    // In the world, and asleep (or static) and not moved nor re-added when step `step`
    // looked at pairs: what Bullet's near callback skipped. Read after that step.
    static bool StillIn(const ColliderProxy* p, std::uint32_t step) {
        const ObjectTag* tag = nullptr;
        if (p->childIndex >= 0) {
            if (p->body && p->body->inWorld) tag = p->body;
        } else if (p->inWorld) {
            tag = p;
        }
        return tag && tag->activeStep != step && tag->touchedStep != step;
    }
    // Asleep (or static) and not moved nor re-added when step `step` looked at pairs, as
    // StillIn, for an object in the world.
    static bool SleptThrough(const btCollisionObject* o, std::uint32_t step) {
        auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
        return tag && tag->activeStep != step && tag->touchedStep != step;
    }
    void WriteBack();
    bool SinglePart(const btCollisionObject* o) const;
    void CollectPairs();
    // Tests a trigger pair and adds what touches to `newPairs`; returns the parts that do
    // (bit i: part i of the non-trigger side), and whether that mask says all (`complete`).
    std::uint32_t TriggerPair(const btCollisionObject* o0, const btCollisionObject* o1, bool* complete = nullptr,
                              float* slack = nullptr, TriggerPairIndex::Answer* answer = nullptr);
    // Adds the pairs of a mask TriggerPair returned for the same, unchanged sides.
    void ReplayTriggerPair(const btCollisionObject* o0, const btCollisionObject* o1, std::uint32_t hits);
    void Replay(const btCollisionObject* o0, const btCollisionObject* o1, TriggerPairIndex::Answer& a);
    // A remembered answer that still holds: no side's shape or parts changed since, and they
    // moved less than its slack (or not at all).
    static bool StillHolds(const ObjectTag& t0, const ObjectTag& t1, const TriggerPairIndex::Answer& a) {
        if (!a.known || t0.poseStamp > a.testedAt || t1.poseStamp > a.testedAt) return false;
        const double moved = (t0.travel - a.travel[0]) + (t1.travel - a.travel[1]);
        // A millimetre short of the slack: the tests' rounding cannot reach across it.
        return moved == 0 || moved < static_cast<double>(a.slack) - 1e-3;
    }
    // Brings a body's travel up to its Bullet pose.
    void NoteTravel(BodyProxy& b);
    void VisitLiveTriggerPairs();
    void DeliverEvents();
    void StepMotors(float dt);
    bool IsMotorDriven(const Rigidbody& rb) const;

    // The collider behind a contact on `o` (a child index, or the point when that is unknown).
    // Inline: every contact point of every step asks, nearly always of a one-part object.
    ColliderProxy* Resolve(const btCollisionObject* o, int childIndex, const btVector3* point = nullptr) const {
        auto* tag = static_cast<ObjectTag*>(o->getUserPointer());
        if (!tag) return nullptr;
        if (tag->type == ObjectTag::Type::Lone) return static_cast<ColliderProxy*>(tag);
        auto* b = static_cast<BodyProxy*>(tag);
        if (b->solids.empty()) return nullptr;
        if (childIndex >= 0 && childIndex < static_cast<int>(b->solids.size())) return b->solids[childIndex];
        if (b->solids.size() == 1 || !point) return b->solids[0];
        return NearestPart(*b, o, point);
    }
    // Of a body of several parts, the part whose bounds are nearest the point.
    static ColliderProxy* NearestPart(const BodyProxy& b, const btCollisionObject* o, const btVector3* point);
    void ApplyBodyGravity(BodyProxy& b);

    // Motor queries.
    bool SweepCapsule(float radius, float height, Vector3 from, Quaternion rot, Vector3 delta, const MotorFilter& f,
                      SweepHit& hit);
    int CapsuleContacts(float radius, float height, Vector3 center, Quaternion rot, const MotorFilter& f,
                        ContactHit* out, int max);
};


}  // namespace engine::physics_detail
