#include "engine/physics/BulletWorld.h"

#include "engine/physics/PhysicsInternal.h"

#include <bit>
#include <cstdio>
#include <cstdlib>

namespace engine::physics_detail {

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config, const std::uint32_t& stepSerial)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), stepSerial_(&stepSerial) {
    // Every plank of a level-5 race can be asleep at once (about 500, and a bomb's worth more).
    unlistedKinematic_.reserve(1024);
    unlistedDynamic_.reserve(1024);
    awake_.reserve(512);
    moving_.reserve(512);
    awakeMarks_.reserve(64);  // 4096 objects
}

void BulletWorld::updateAabbs() {
    const std::uint32_t step = *stepSerial_;
    auto refresh = [&](btCollisionObject* o) {
        if (auto* tag = static_cast<ObjectTag*>(o->getUserPointer())) {
            tag->activeStep = step;
            awake_.push_back(o);
        }
        updateSingleAabb(o);
    };
    if (m_forceUpdateAllAabbs) {
        for (int i = 0; i < m_collisionObjects.size(); ++i) refresh(m_collisionObjects[i]);
        return;
    }
    // Marks by world index, then a walk over the marks: the world's order (the broad
    // phase's tree and pair order depend on it) without a sort.
    const int n = m_collisionObjects.size();
    awakeMarks_.assign(static_cast<std::size_t>((n + 63) / 64), 0);
    auto mark = [&](const btCollisionObject* o) {
        const auto at = static_cast<std::size_t>(o->getWorldArrayIndex());
        awakeMarks_[at >> 6] |= std::uint64_t{1} << (at & 63);
    };
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        if (m_nonStaticRigidBodies[i]->isActive()) mark(m_nonStaticRigidBodies[i]);
    for (const btCollisionObject* o : moving_)
        if (o->isActive()) mark(o);
    static bool dbg = std::getenv("BP_DEBUG");
    static int stepNo = 0;
    int counts[8] = {};
    for (std::size_t w = 0; w < awakeMarks_.size(); ++w)
        for (std::uint64_t bits = awakeMarks_[w]; bits != 0; bits &= bits - 1) {
            btCollisionObject* o = m_collisionObjects[static_cast<int>(w * 64 + static_cast<std::size_t>(std::countr_zero(bits)))];
            if (dbg) counts[o->getUserIndex() & 7]++;
            refresh(o);
        }
    if (dbg && ++stepNo % 250 == 0) {
        int dyn = 0, kin = 0, stat = 0;
        for (int i = 0; i < n; ++i) {
            auto* o = m_collisionObjects[i];
            if (o->isStaticObject()) ++stat; else if (o->isKinematicObject()) ++kin; else ++dyn;
        }
        std::fprintf(stderr, "BPDBG step %d objs %d stat %d kin %d dyn %d listed %d unlK %zu unlD %zu moving %zu pairs %d manif %d | refreshed kinds: solidkin %d dyn %d trig %d trigmov %d mov %d\n",
            stepNo, n, stat, kin, dyn, m_nonStaticRigidBodies.size(), unlistedKinematic_.size(), unlistedDynamic_.size(), moving_.size(),
            getPairCache()->getNumOverlappingPairs(), getDispatcher()->getNumManifolds(), counts[4], counts[2], counts[1], counts[5], counts[4]);
    }
}

void BulletWorld::AddMoving(btCollisionObject* o) {
    if (o->getUserIndex3() >= 0) return;
    o->setUserIndex3(static_cast<int>(moving_.size()));
    moving_.push_back(o);
}

void BulletWorld::RemoveMoving(btCollisionObject* o) {
    const int at = o->getUserIndex3();
    if (at < 0) return;
    moving_[static_cast<std::size_t>(at)] = moving_.back();
    moving_[static_cast<std::size_t>(at)]->setUserIndex3(at);
    moving_.pop_back();
    o->setUserIndex3(-1);
}

void BulletWorld::solveConstraints(btContactSolverInfo& info) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    RelistWokenDynamic();  // islands woken by the solver's pass are integrated in this step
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
    m_nonStaticRigidBodies.push_back(b);
}

void BulletWorld::Forget(btRigidBody* body) {
    const int at = body->getUserIndex2();
    if (at < 0) return;
    std::vector<btRigidBody*>& v = UnlistedOf(body);
    v[static_cast<std::size_t>(at)] = v.back();
    v[static_cast<std::size_t>(at)]->setUserIndex2(at);
    v.pop_back();
    body->setUserIndex2(-1);
}

}  // namespace engine::physics_detail
