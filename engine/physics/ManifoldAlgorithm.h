#pragma once
// Private to engine/physics: what our own collision algorithms share with Bullet's about
// their pair's manifold. One handed in (a compound's shared one) is used but not owned;
// one the algorithm makes is released with it and reported to the dispatcher.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>

namespace engine::physics_detail {

class ManifoldAlgorithm : public btActivatingCollisionAlgorithm {
public:
    ~ManifoldAlgorithm() override {
        if (ownManifold_ && manifold_) m_dispatcher->releaseManifold(manifold_);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;  // no continuous collision on these bodies
    }
    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) manifolds.push_back(manifold_);
    }

protected:
    ManifoldAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                      const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(ci, body0, body1), manifold_(manifold) {}

    /// Makes the pair's own manifold when none was handed in.
    void OwnManifold(const btCollisionObject* a, const btCollisionObject* b) {
        if (manifold_) return;
        manifold_ = m_dispatcher->getNewManifold(a, b);
        ownManifold_ = true;
    }

    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
};

}  // namespace engine::physics_detail
