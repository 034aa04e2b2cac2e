#include "engine/physics/BulletWorld.h"

#include <algorithm>

#include "engine/physics/PhysicsInternal.h"

namespace engine::physics_detail {

BulletWorld::BulletWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                         btCollisionConfiguration* config, const std::uint32_t& stepSerial)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), stepSerial_(&stepSerial) {
    unlisted_.reserve(512);
}

void BulletWorld::updateAabbs() {
    const std::uint32_t step = *stepSerial_;
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
        if (auto* tag = static_cast<ObjectTag*>(o->getUserPointer())) tag->activeStep = step;
        updateSingleAabb(o);
    }
}

void BulletWorld::solveConstraints(btContactSolverInfo& info) {
    btDiscreteDynamicsWorld::solveConstraints(info);
    RelistAwake();  // islands woken by the solver's pass are integrated in this step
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
            unlisted_.push_back(b);
            continue;
        }
        m_nonStaticRigidBodies[kept++] = b;
    }
    m_nonStaticRigidBodies.resize(kept);
}

void BulletWorld::RelistAwake() {
    std::size_t kept = 0;
    for (btRigidBody* b : unlisted_) {
        if (b->isActive())
            m_nonStaticRigidBodies.push_back(b);
        else
            unlisted_[kept++] = b;
    }
    unlisted_.resize(kept);
}

void BulletWorld::Forget(btRigidBody* body) {
    auto it = std::find(unlisted_.begin(), unlisted_.end(), body);
    if (it != unlisted_.end()) unlisted_.erase(it);
}

}  // namespace engine::physics_detail
