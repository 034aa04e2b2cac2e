#pragma once
// Private to engine/physics: the contact points between a capsule and a box in closed
// form, and the Bullet collision algorithm that puts them in a pair's manifold. Racers'
// capsules against the ground, bridge and plank boxes were most of the solid pairs' cost
// under Bullet's general convex algorithm (GJK, EPA when the cores meet).
#include <btBulletCollisionCommon.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>

#include "engine/physics/ManifoldAlgorithm.h"

namespace engine::physics_detail {

/// One contact in the box's frame: `normal` out of the box towards the capsule, `onBox` on
/// the box's rounded surface, `distance` negative when they overlap (Bullet's signs).
struct CapsuleBoxPoint {
    btVector3 normal;
    btVector3 onBox;
    float distance;
};

/// Contacts between the capsule whose core runs from `p0` to `p1` (in the box's frame) with
/// `radius` and the box with core half extents `half` rounded by `margin`. The first point
/// is the deepest, as Bullet's convex algorithm finds it (closest points while the cores
/// are apart, the least translation that parts them when they meet); when that normal is a
/// face's, the segment's ends over that face follow, so a capsule lying on a face has a
/// point at each end at once. Only points nearer than `maxDistance` are given; returns the
/// count (at most 3).
int CapsuleBoxContacts(const btVector3& p0, const btVector3& p1, float radius, const btVector3& half, float margin,
                       float maxDistance, CapsuleBoxPoint out[3]);

/// Capsule-box pairs in a world's dispatcher, in either order; sphere-box pairs too, a
/// sphere being a capsule without a core.
class CapsuleBoxAlgorithm : public ManifoldAlgorithm {
public:
    CapsuleBoxAlgorithm(btPersistentManifold* manifold, const btCollisionAlgorithmConstructionInfo& ci,
                        const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1, bool boxFirst);

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult* result) override;

    struct CreateFunc : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                       const btCollisionObjectWrapper* body0,
                                                       const btCollisionObjectWrapper* body1) override;
    };

    /// Puts the algorithm in `dispatcher` for capsule-box and sphere-box pairs in both orders;
    /// the create functions must outlive it.
    static void Register(btCollisionDispatcher& dispatcher, CreateFunc& capsuleFirst, CreateFunc& boxFirst);

private:
    bool boxFirst_;
};

}  // namespace engine::physics_detail
