#pragma once
// Private to engine/physics: whether Bullet's ray test of a segment meets a box or a
// sphere, decided in closed form where the answer is plain. Bullet's ray test is a convex
// cast of a point (GJK at every advance), ten thousand instructions a shape, and a line of
// sight asks it of every collider along the way.
#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

enum class SegmentOutcome { Miss, Hit, Unresolved };

/// What Bullet's ray test of the segment `from`-`to` against `shape` at `pose` reports:
/// Miss and Hit only where Bullet's answer cannot be otherwise. Bullet calls a point within
/// a centimetre of a surface a hit, and none when the segment starts inside, so segments
/// that pass near a surface or start near or inside the shape are Unresolved (ask Bullet),
/// as are shapes other than boxes and spheres.
SegmentOutcome CastSegment(const btVector3& from, const btVector3& to, const btCollisionShape& shape,
                           const btTransform& pose);

}  // namespace engine::physics_detail
