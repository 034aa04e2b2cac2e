#pragma once
// Private to engine/physics: a yes/no overlap test between two convex shapes, used for
// trigger pairs, which need no contact points.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

/// True when the shapes (margins included, touching counts) overlap. Spheres and boxes
/// are answered in closed form with the same extents Bullet's own sphere and box
/// algorithms use; any other pair of convex shapes goes through GJK on the shapes' cores.
/// With `slack`, also how far the shapes must move against each other (every point of
/// both together) before the answer can change, at least; 0 when that is not known.
bool ShapesOverlap(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                   const btTransform& tb, float* slack = nullptr);

/// A capsule's core segment in world space (its radius is its margin).
void CapsuleSegment(const btCapsuleShape& c, const btTransform& t, btVector3& p0, btVector3& p1);

}  // namespace engine::physics_detail
