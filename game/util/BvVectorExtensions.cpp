/*
 * Converts between ground-plane and 3D vectors and replaces single components; arguments come by
 * value, so the caller's vector stays unchanged.
 */
#include "game/util/BvVectorExtensions.h"

namespace game {

using engine::Vector2;
using engine::Vector3;

Vector3 BvVectorExtensions::ToFlattened(Vector3 that) { return {that.x, 0, that.z}; }
Vector3 BvVectorExtensions::ToFlatVector3XZ(Vector2 that) { return {that.x, 0, that.y}; }
// The result's y holds the world z: (1, 5, 3) gives (1, 3).
Vector2 BvVectorExtensions::ToFlatVector2(Vector3 that) { return {that.x, that.z}; }

Vector3 BvVectorExtensions::SetX(Vector3 v, float value) { v.x = value; return v; }
Vector3 BvVectorExtensions::SetY(Vector3 v, float value) { v.y = value; return v; }
Vector3 BvVectorExtensions::SetZ(Vector3 v, float value) { v.z = value; return v; }

}  // namespace game
