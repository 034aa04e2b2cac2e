#pragma once
// Private to engine/physics: the contact points between two boxes for the common cases
// (apart, or one face pressed on the other box), and the Bullet collision algorithm that
// puts them in a pair's manifold. Planks on the ground, on bridge decks and on each other
// are nearly all box-box pairs; Bullet's detector answers them through generic strided
// matrix code. Ours follows the same arithmetic in the same order, so it gives the same
// points, and hands what it does not cover (edge on edge, more than four points) back to
// Bullet's detector.
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "engine/physics/ManifoldAlgorithm.h"

namespace engine::physics_detail {

/// One contact as Bullet's manifold takes it: the normal on the second box pointing at
/// the first, the point on the second box, and the distance (negative: overlapping).
struct BoxBoxPoint {
    btVector3 normalOnB;
    btVector3 onB;
    float distance;
};

enum class BoxBoxOutcome {
    Apart,     // a separating axis: no points
    Points,    // `count` points in `out`
    Elsewhere  // an edge pair or more than four points: ask Bullet's detector
};

/// The contacts of box `a` (half extents `halfA`, margin included, at `poseA`) against box
/// `b`, in the order Bullet's detector adds them.
BoxBoxOutcome BoxBoxContacts(const btVector3& halfA, const btTransform& poseA, const btVector3& halfB,
                             const btTransform& poseB, BoxBoxPoint out[4], int& count);

/// Box-box pairs in a world's dispatcher. The manifold is kept as Bullet's own box-box
/// algorithm keeps it: made with the algorithm, a pair of its own even under a compound
/// (Bullet's passes over a compound's shared manifold too), and refreshed after each pass.
class BoxBoxAlgorithm : public ManifoldAlgorithm {
public:
    BoxBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                    const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// Puts the algorithm in `dispatcher` for box-box pairs; `create` must outlive it.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& create);
};

}  // namespace engine::physics_detail
