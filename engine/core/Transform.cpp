/*
 * Maintains each node's local pose and a cached world pose across the parent-child tree. Most
 * setters write the local pose and mark the subtree dirty; Refresh later rebuilds the world pose,
 * parents first. SetPositionAndRotation goes the other way, storing the world pose and postponing
 * the local one, with the parent pose it needs saved alongside. Code that touches local position
 * or rotation therefore has to resolve a postponed pose first. Reparenting relinks the tree,
 * adjusts the local pose if asked and then informs the scene object.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace engine {

const std::shared_ptr<Life>& Transform::life() const { return object_->life(); }

void Transform::MarkDirty() {
    // A dirty transform has a dirty subtree already (refreshing a child refreshes its
    // parents first), so there is nothing more to mark.
    if (dirty_) return;
    dirty_ = true;
    // Counts changes from clean to dirty, not setter calls: three local moves with no refresh
    // between them raise it once and notify the watcher once.
    ++version_;
    if (watcher_) watcher_->OnTransformChanged(*this);
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::Refresh() const {
    if (!dirty_) return;
    // Must precede the writes below, because a postponed local pose is derived from the world pose
    // they overwrite.
    ResolveLocal();
    if (parent_) {
        parent_->Refresh();
        Vector3 ps = parent_->lossyScale_;
        worldRotation_ = (parent_->worldRotation_ * localRotation_).normalized();
        // Scale, then rotate, then offset: under an unrotated parent at (10,0,0) with scale 2,
        // local (1,0,0) lands at (12,0,0).
        worldPosition_ = parent_->worldPosition_ + parent_->worldRotation_ * Vector3::Scale(ps, localPosition_);
        lossyScale_ = Vector3::Scale(ps, localScale_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        lossyScale_ = localScale_;
    }
    dirty_ = false;
}

void Transform::setLocalPosition(Vector3 p) {
    // Resolving after the assignment would overwrite the new position with the postponed one.
    ResolveLocal();
    localPosition_ = p;
    MarkDirty();
}
void Transform::setLocalRotation(Quaternion q) {
    ResolveLocal();
    localRotation_ = q.normalized();
    MarkDirty();
}
void Transform::setLocalScale(Vector3 s) {
    ResolveLocal();
    localScale_ = s;
    MarkDirty();
}

namespace {
// An axis with zero scale gives 0 instead of infinity or NaN: (6,4,2) by (2,0,1) is (3,0,2).
Vector3 SafeDivide(Vector3 v, Vector3 s) {
    if (s.x == 1 && s.y == 1 && s.z == 1) return v;  // the usual case, without three divisions
    return {s.x != 0 ? v.x / s.x : 0, s.y != 0 ? v.y / s.y : 0, s.z != 0 ? v.z / s.z : 0};
}
}  // namespace

void Transform::setPosition(Vector3 p) {
    ResolveLocal();
    if (parent_) {
        // Undoes Refresh in reverse order: offset, rotation, then scale. World (12,0,0) under an
        // unrotated parent at (10,0,0) with scale 2 becomes local (1,0,0).
        Vector3 local = Quaternion::Inverse(parent_->rotation()) * (p - parent_->position());
        localPosition_ = SafeDivide(local, parent_->lossyScale());
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

void Transform::setRotation(Quaternion q) {
    ResolveLocal();
    localRotation_ = parent_ ? (Quaternion::Inverse(parent_->rotation()) * q).normalized() : q.normalized();
    MarkDirty();
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // Callers pass unit rotations (this runs per plank per frame; no renormalising here).
    Vector3 scale = localScale_;
    if (parent_) {
        parent_->Refresh();
        // The parent may move before the local pose is needed, so its present pose is saved; the
        // later conversion must use the parent that this world pose was set against.
        pendingParentRotation_ = parent_->worldRotation_;
        pendingParentPosition_ = parent_->worldPosition_;
        pendingParentScale_ = parent_->lossyScale_;
        localPending_ = true;
        scale = Vector3::Scale(parent_->lossyScale_, localScale_);
    } else {
        localPending_ = false;
        localRotation_ = q;
        localPosition_ = p;
    }
    // Marks the children, whose world poses depend on this one. Only this transform is made clean
    // again below, so they still refresh on their next read.
    MarkDirty();
    // The world pose is known: keep it instead of recomputing it on the next read.
    worldPosition_ = p;
    worldRotation_ = q;
    lossyScale_ = scale;
    dirty_ = false;
}

void Transform::ResolveLocalNow() const {
    // The world pose still holds what SetPositionAndRotation set: a refresh, the only
    // other writer of it, resolves first.
    localPending_ = false;
    Quaternion inv = Quaternion::Inverse(pendingParentRotation_);
    localRotation_ = inv * worldRotation_;
    localPosition_ = SafeDivide(inv * (worldPosition_ - pendingParentPosition_), pendingParentScale_);
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Refresh();
    return worldPosition_ + worldRotation_ * Vector3::Scale(lossyScale_, p);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    Refresh();
    // Reverses TransformPoint step by step; an axis with zero scale comes back as 0.
    return SafeDivide(Quaternion::Inverse(worldRotation_) * (p - worldPosition_), lossyScale_);
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Refresh();
    return Matrix4x4::TRS(worldPosition_, worldRotation_, lossyScale_);
}

void Transform::Translate(Vector3 delta, Space space) {
    // The offset is rotated but not scaled, so a Self move keeps its length in world units.
    if (space == Space::Self) delta = rotation() * delta;
    setPosition(position() + delta);
}

void Transform::Rotate(Vector3 euler, Space space) {
    // localRotation_ is read directly below, before setLocalRotation gets to resolve it.
    ResolveLocal();
    Quaternion r = Quaternion::Euler(euler);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
    Vector3 d = target - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation is kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quaternion::LookRotation(d, worldUp));
}

// Only unlinks, keeping the order of the other siblings; marking dirty and notifying are left to
// the caller.
void Transform::DetachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) return;  // no cycles
    ResolveLocal();
    // The world pose is read before unlinking, while it still reflects the old parent.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    DetachFromParent();
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(this);
    // Otherwise the local values stay as they are and the object moves with its new parent's pose.
    if (worldPositionStays) {
        if (parent_) {
            Vector3 ps = parent_->lossyScale();
            localRotation_ = (Quaternion::Inverse(parent_->rotation()) * wr).normalized();
            localPosition_ = SafeDivide(Quaternion::Inverse(parent_->rotation()) * (wp - parent_->position()), ps);
            // World scale 6 under a parent of scale 2 gives local scale 3.
            localScale_ = SafeDivide(ws, ps);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    MarkDirty();
    // Comes last, so callbacks find the new links and local pose in place.
    object_->OnParentChanged();
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

// Matches one path segment per level against direct children. The first child with the name is
// taken without backtracking, so for "a/b" a second child named "a" is not searched. An empty path
// returns this transform.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->object_->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

// Changes only the order among siblings, so nothing is marked dirty; a root is left alone.
void Transform::SetAsLastSibling() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    sib.push_back(this);
}

}  // namespace engine
