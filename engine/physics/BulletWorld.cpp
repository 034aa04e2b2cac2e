#include "engine/physics/BulletWorld.h"

#include "engine/physics/PhysicsInternal.h"

namespace engine::physics_detail {

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config, const std::uint32_t& stepSerial)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), stepSerial_(&stepSerial) {
    // Every plank of a level-5 race can be asleep at once (about 500, and a bomb's worth more).
    unlistedKinematic_.reserve(1024);
    unlistedDynamic_.reserve(1024);
    awake_.reserve(512);
}

void BulletWorld::updateAabbs() {
    const std::uint32_t step = *stepSerial_;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (auto* tag = static_cast<ObjectTag*>(o->getUserPointer())) {
            tag->activeStep = step;
            awake_.push_back(o);
        }
        updateSingleAabb(o);
    }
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
