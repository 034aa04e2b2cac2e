#pragma once
// Private to engine/physics: a capsule swept against a box in closed form. The motor's
// sweeps mostly meet boxes, and Bullet's general convex cast (GJK at every advance) was
// most of their cost.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

struct CapsuleCastResult {
    float fraction = 1;
    btVector3 normal{0, 0, 0};  // out of the box, towards the capsule
    btVector3 point{0, 0, 0};   // on the box's rounded surface
};

enum class CapsuleCastOutcome { Miss, Hit, Unresolved };

/// Sweeps the capsule whose core segment runs from `a` to `b` (radius `radius`) by `delta`
/// against `box` at `pose`. The answer is the one Bullet's continuous convex cast gives
/// (same rounded extents, same advance rule and stopping distance), within float
/// tolerance. Unresolved when the cores already intersect: the caller asks Bullet, whose
/// penetration solver picks the normal. `spin` is the bound Bullet adds to the closing
/// speed for the cast's rotation (CastSpin): even an unchanged rotation has a rounding-sized
/// one, which makes a sweep that starts touching stop at once; kept so that movement is
/// what it was.
CapsuleCastOutcome CastCapsuleBox(const btVector3& a, const btVector3& b, float radius, const btVector3& delta,
                                  float spin, const btBoxShape& box, const btTransform& pose, CapsuleCastResult& out);

/// Bullet's bound on how fast `shape`'s rotation from `from` to `to` can close a gap.
float CastSpin(const btConvexShape& shape, const btTransform& from, const btTransform& to);

/// Distance between the capsule (core segment a-b, `radius`) and `box` at `pose`, negative
/// when they overlap, and the direction out of the box towards the capsule, as Bullet's
/// GJK gives them. False when the cores intersect (the depth is then Bullet's to find).
bool CapsuleBoxDistance(const btVector3& a, const btVector3& b, float radius, const btBoxShape& box,
                        const btTransform& pose, float& distance, btVector3& normal);

/// Closest points between the segment [p0, p1] and the axis-aligned box [-half, half]
/// (all in the box's frame): the point on the segment and the point in the box.
void SegmentBoxClosest(const btVector3& p0, const btVector3& p1, const btVector3& half, btVector3& onSegment,
                       btVector3& onBox);

}  // namespace engine::physics_detail
