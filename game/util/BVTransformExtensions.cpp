/*
 * Resets a transform or replaces one coordinate of its local position. The resets hand back the
 * same transform, so calls can be chained.
 */
#include "game/util/BVTransformExtensions.h"

namespace game {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

Transform& BVTransformExtensions::ResetLocalTransform(Transform& that) {
    that.setLocalPosition(Vector3::zero());
    that.setLocalRotation(Quaternion::identity());
    that.setLocalScale(Vector3::one());
    return that;
}

Transform& BVTransformExtensions::ResetWorldTransform(Transform& that) {
    // Only position and rotation are set in world space; the scale is local, so a scaled parent
    // still affects the final size.
    that.SetPositionAndRotation(Vector3::zero(), Quaternion::identity());
    that.setLocalScale(Vector3::one());
    return that;
}

void BVTransformExtensions::SetLocalX(Transform& t, float value) {
    // The whole position is read and written back so that y and z survive.
    Vector3 p = t.localPosition();
    p.x = value;
    t.setLocalPosition(p);
}

void BVTransformExtensions::SetLocalY(Transform& t, float value) {
    Vector3 p = t.localPosition();
    p.y = value;
    t.setLocalPosition(p);
}

void BVTransformExtensions::SetLocalZ(Transform& t, float value) {
    Vector3 p = t.localPosition();
    p.z = value;
    t.setLocalPosition(p);
}

}  // namespace game
