/*
 * Overrides several passes of Bullet's dynamics world so that the work of a step follows what is
 * awake. Bodies move between Bullet's list of simulated bodies and two vectors of sleepers, while
 * lone moving objects stay in one vector split into an awake front and a sleeping rest. Objects
 * carry their place in these vectors in a user index, so adding, waking and removing need no
 * search, but every move must write that index back. Where the world's order matters, the passes
 * set bits by world index and walk them upwards.
 */
#include "engine/physics/BulletWorld.h"

#include "engine/physics/PhysicsInternal.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include <bit>
#include <utility>

namespace engine::physics_detail {

// The serial is kept by address and read again in each bounds pass, so the caller's counter must
// outlive this world.
BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config, const std::uint32_t& stepSerial)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), stepSerial_(&stepSerial) {
    // Every plank of a level-5 race can be asleep at once (about 500, and a bomb's worth more).
    unlistedKinematic_.reserve(1024);
    unlistedDynamic_.reserve(1024);
    awake_.reserve(512);
    moving_.reserve(512);
    marks_.reserve(64);  // 4096 objects
    islandBodies_.reserve(1024);
}

void BulletWorld::updateAabbs() {
    const std::uint32_t step = *stepSerial_;
    auto refresh = [&](btCollisionObject* o) {
        // An object without a tag still gets fresh bounds, but it is neither stamped nor recorded
        // as awake.
        if (auto* tag = static_cast<ObjectTag*>(o->getUserPointer())) {
            tag->activeStep = step;
            awake_.push_back(o);
        }
        updateSingleAabb(o);
    };
    // The forced pass takes in sleepers too, so tagged ones are stamped as awake.
    if (m_forceUpdateAllAabbs) {
        for (int i = 0; i < m_collisionObjects.size(); ++i) refresh(m_collisionObjects[i]);
        return;
    }
    // The world's order: the broad phase's tree and pair order depend on it.
    ClearMarks();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) Mark(m_nonStaticRigidBodies[i]);
    for (int i = 0; i < awakeMoving_; ++i)
        if (moving_[static_cast<std::size_t>(i)]->isActive()) Mark(moving_[static_cast<std::size_t>(i)]);
    ForEachMarked(refresh);
}

void BulletWorld::ClearMarks() { marks_.assign(static_cast<std::size_t>((m_collisionObjects.size() + 63) / 64), 0); }

// Index 70 sets bit 6 of word 1. The object must be in the world, and ClearMarks must have run
// since the world last grew, as nothing here checks the range.
void BulletWorld::Mark(const btCollisionObject* o) {
    const auto at = static_cast<std::size_t>(o->getWorldArrayIndex());
    marks_[at >> 6] |= std::uint64_t{1} << (at & 63);
}

template <class Visit>
void BulletWorld::ForEachMarked(Visit&& visit) {
    // Clearing the lowest set bit each round visits bits 2 and 4 of 10100 in that order. The
    // visitor must not add or remove world objects, since the bits stand for their indices.
    for (std::size_t w = 0; w < marks_.size(); ++w)
        for (std::uint64_t bits = marks_[w]; bits != 0; bits &= bits - 1)
            visit(m_collisionObjects[static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)))]);
}

void BulletWorld::calculateSimulationIslands() {
    if (bulletIslands_) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    // Bullet's numbering: the dynamic bodies in world order.
    ClearMarks();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject()) Mark(m_nonStaticRigidBodies[i]);
    // Sleepers are numbered too: the unions use island tags as indices, and an old tag would point
    // at another body's element.
    for (const btRigidBody* b : unlistedDynamic_) Mark(b);
    islandBodies_.clear();
    ForEachMarked([&](btCollisionObject* o) {
        o->setIslandTag(static_cast<int>(islandBodies_.size()));
        o->setCompanionId(-1);
        o->setHitFraction(1);
        islandBodies_.push_back(o);
    });
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.initUnionFind(static_cast<int>(islandBodies_.size()));
    islands.findUnions(getDispatcher(), this);
    btUnionFind& uf = islands.getUnionFind();
    // Touching pairs and constraints join islands as in Bullet's pass (a race has neither,
    // but a world of ours may).
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btCollisionObject* a = m_predictiveManifolds[i]->getBody0();
        const btCollisionObject* b = m_predictiveManifolds[i]->getBody1();
        if (a && !a->isStaticOrKinematicObject() && b && !b->isStaticOrKinematicObject())
            uf.unite(a->getIslandTag(), b->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* c = m_constraints[i];
        if (!c->isEnabled()) continue;
        const btRigidBody& a = c->getRigidBodyA();
        const btRigidBody& b = c->getRigidBodyB();
        if (!a.isStaticOrKinematicObject() && !b.isStaticOrKinematicObject())
            uf.unite(a.getIslandTag(), b.getIslandTag());
    }
    // Only after the last union can tags become island roots, because m_sz, until now a set's
    // size, is overwritten with the world index Bullet's island building reads. With bodies at
    // world indices 3, 7 and 9 numbered 0, 1 and 2, a union of 0 and 2 gives the first and third
    // the same tag.
    for (std::size_t i = 0; i < islandBodies_.size(); ++i) {
        btCollisionObject* o = islandBodies_[i];
        const int at = static_cast<int>(i);
        o->setIslandTag(uf.find(at));
        uf.getElement(at).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
    }
}

void BulletWorld::addCollisionObject(btCollisionObject* o, int group, int mask) {
    btDiscreteDynamicsWorld::addCollisionObject(o, group, mask);
    if (o->isStaticOrKinematicObject()) {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
    }
}

void BulletWorld::AddMoving(btCollisionObject* o) {
    if (o->getUserIndex3() >= 0) return;
    o->setUserIndex3(static_cast<int>(moving_.size()));
    moving_.push_back(o);
    // With five listed and two awake, a new awake object enters at place 5, swaps with place 2,
    // and the awake count becomes 3.
    if (o->isActive()) SwapMoving(o->getUserIndex3(), awakeMoving_++);
}

void BulletWorld::RemoveMoving(btCollisionObject* o) {
    int at = o->getUserIndex3();
    if (at < 0) return;
    // An awake object first trades places with the last awake one, then with the last of all, so
    // the hole never falls inside the awake front. Removing place 0 of six with three awake goes 0
    // to 2, then 2 to 5.
    if (at < awakeMoving_) {
        SwapMoving(at, --awakeMoving_);
        at = awakeMoving_;
    }
    SwapMoving(at, static_cast<int>(moving_.size()) - 1);
    moving_.pop_back();
    o->setUserIndex3(-1);
}

void BulletWorld::SetMovingAwake(btCollisionObject* o, bool awake) {
    // Forced, because Bullet's plain setter refuses to leave DISABLE_DEACTIVATION.
    o->forceActivationState(awake ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    const int at = o->getUserIndex3();
    if (at < 0) return;
    if (awake && at >= awakeMoving_) SwapMoving(at, awakeMoving_++);
    if (!awake && at < awakeMoving_) SwapMoving(at, --awakeMoving_);
}

void BulletWorld::SwapMoving(int a, int b) {
    if (a == b) return;
    std::swap(moving_[static_cast<std::size_t>(a)], moving_[static_cast<std::size_t>(b)]);
    moving_[static_cast<std::size_t>(a)]->setUserIndex3(a);
    moving_[static_cast<std::size_t>(b)]->setUserIndex3(b);
}

void BulletWorld::solveConstraints(btContactSolverInfo& info) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    RelistWokenDynamic();  // islands woken by the solver's pass are integrated in this step
    const float max2 = maxAngularSpeed * maxAngularSpeed;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        const btVector3& w = b->getAngularVelocity();
        const float w2 = w.length2();
        // Scaling keeps the axis of the spin: 200 rad/s against a limit of 50 is multiplied by
        // 0.25.
        if (w2 > max2 && !b->isStaticOrKinematicObject()) b->setAngularVelocity(w * (maxAngularSpeed / std::sqrt(w2)));
    }
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->getActivationState() != ISLAND_SLEEPING && b->isKinematicObject()) b->saveKinematicState(timeStep);
    }
}

void BulletWorld::UnlistSleeping() {
    int kept = 0;
    const int n = m_nonStaticRigidBodies.size();
    for (int i = 0; i < n; ++i) {
        btRigidBody* b = m_nonStaticRigidBodies[i];
        if (b->getActivationState() == ISLAND_SLEEPING) {
            std::vector<btRigidBody*>& v = UnlistedOf(b);
            b->setUserIndex2(static_cast<int>(v.size()));
            v.push_back(b);
            continue;
        }
        m_nonStaticRigidBodies[kept++] = b;
    }
    m_nonStaticRigidBodies.resize(kept);
}

void BulletWorld::Wake(btRigidBody* body) {
    // Without the force flag Bullet ignores the call for kinematic bodies.
    body->activate(true);
    if (body->getUserIndex2() >= 0) Relist(body);
}

void BulletWorld::RelistWokenDynamic() {
    for (std::size_t i = 0; i < unlistedDynamic_.size();) {
        btRigidBody* b = unlistedDynamic_[i];
        if (b->isActive())
            Relist(b);  // the last one takes its place
        else
            ++i;
    }
}

void BulletWorld::Relist(btRigidBody* b) {
    Forget(b);
    // The body returns at the end, not at its old place; the bounds and island passes are
    // unaffected because they go by world index.
    m_nonStaticRigidBodies.push_back(b);
}

void BulletWorld::Forget(btRigidBody* body) {
    const int at = body->getUserIndex2();
    if (at < 0) return;
    // The vector is picked by the kinematic flag, so that flag must not change while the body is
    // unlisted. Clearing the index comes last: when the body is itself the final entry, the line
    // that updates the moved one writes to it.
    std::vector<btRigidBody*>& v = UnlistedOf(body);
    v[static_cast<std::size_t>(at)] = v.back();
    v[static_cast<std::size_t>(at)]->setUserIndex2(at);
    v.pop_back();
    body->setUserIndex2(-1);
}

}  // namespace engine::physics_detail
