/*
 * Passes changes on collider components to the physics world. A collider has a proxy there while
 * it takes part; centre, trigger, layer and parent changes mark that proxy dirty, and radius,
 * size, height or axis changes go through ShapeChanged. Without a proxy a change simply stays in
 * its field. Each concrete collider describes itself through shape(), from which bounds() works
 * out a world box.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(BoxCollider);
LUMBER_COMPONENT(SphereCollider);
LUMBER_COMPONENT(CapsuleCollider);

void Collider::setCenter(Vector3 c) {
    // Writing the same value again costs nothing, as the proxy is not marked.
    if (center_ == c) return;
    center_ = c;
    if (proxy_) PhysicsWorld::Of(scene()).impl().MarkDirty(*proxy_);
}

void Collider::setIsTrigger(bool t) {
    if (isTrigger_ == t) return;
    isTrigger_ = t;
    if (proxy_) PhysicsWorld::Of(scene()).impl().MarkDirty(*proxy_);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A clean proxy already knows its body. A dirty one may still hold the answer from before a
    // change, so the hierarchy is searched instead, from the collider's own object upwards.
    if (proxy_ && !proxy_->dirty) return proxy_->body ? proxy_->body->rb : nullptr;
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->object().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    ColliderShape s = shape();
    const Transform& t = transform();
    Vector3 sc = t.lossyScale();
    // Mirrored objects have negative scale, while half sizes need its magnitude.
    sc = {std::fabs(sc.x), std::fabs(sc.y), std::fabs(sc.z)};
    Vector3 half;
    switch (s.kind) {
        case ColliderShape::Kind::Box: half = Vector3::Scale(s.size, sc) * 0.5f; break;
        case ColliderShape::Kind::Sphere: {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 at
            // scale (1, 3, 2) becomes 1.5.
            float r = s.radius * std::max(sc.x, std::max(sc.y, sc.z));
            half = {r, r, r};
            break;
        }
        case ColliderShape::Kind::Capsule: {
            float r = s.radius * std::max(sc.x, std::max(sc.y, sc.z));
            half = {r, r, r};
            // The length follows the scale of its own axis but is at least the radius. Radius 0.5
            // and height 2 along y at scale (1, 3, 1) give half sizes of 1.5, 3 and 1.5.
            half[s.direction] = std::max(r, s.height * 0.5f * sc[s.direction]);
            break;
        }
    }
    // Rotate the local box: extents of the rotated axes.
    Quaternion q = t.rotation();
    // Half sizes (2, 1, 1) turned 90 degrees about z give extents (1, 2, 1).
    Vector3 ax = q * Vector3(half.x, 0, 0), ay = q * Vector3(0, half.y, 0), az = q * Vector3(0, 0, half.z);
    Vector3 ext{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x), std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {worldCenter(), ext};
}

void Collider::OnEnable() { PhysicsWorld::Of(scene()).impl().AddCollider(*this); }

void Collider::OnDisable() {
    if (proxy_) PhysicsWorld::Of(scene()).impl().RemoveCollider(*this);
}

void Collider::OnTransformParentChanged() {
    if (proxy_) PhysicsWorld::Of(scene()).impl().MarkDirty(*proxy_);
}

void Collider::OnLayerChanged() {
    if (proxy_) PhysicsWorld::Of(scene()).impl().MarkDirty(*proxy_);
}

void Collider::ShapeChanged() {
    if (proxy_) PhysicsWorld::Of(scene()).impl().ShapeChanged(*this);
}

// ---- shapes --------------------------------------------------------------------------

void BoxCollider::setSize(Vector3 s) {
    if (size_ == s) return;
    size_ = s;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size_;
    return s;
}

void SphereCollider::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

void CapsuleCollider::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    ShapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    ShapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // Clamped before the comparison, so passing 5 when the axis is already 2 counts as no change.
    axis = std::clamp(axis, 0, 2);
    if (direction_ == axis) return;
    direction_ = axis;
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    s.height = height_;
    // bounds() indexes vectors with this value, so it must lie in 0 to 2 however the field was
    // filled.
    s.direction = std::clamp(direction_, 0, 2);
    return s;
}

}  // namespace engine
