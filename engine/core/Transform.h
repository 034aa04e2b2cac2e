#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;
struct Life;

enum class Space { World, Self };

class Transform;

/// Told each time a watched transform's `version()` moves on, so a system can keep a list
/// of what moved instead of comparing versions of everything it holds.
class TransformWatcher {
public:
    virtual void OnTransformChanged(Transform& t) = 0;

protected:
    ~TransformWatcher() = default;
};

/// Position, rotation and scale of a scene object in its parent's space, with the
/// hierarchy. World values are cached and recomputed lazily after a change.
class Transform {
public:
    explicit Transform(SceneObject* owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& object() const { return *object_; }
    /// Shares the owning object's liveness, so Ref<Transform> works.
    const std::shared_ptr<Life>& life() const;

    // Local pose.
    Vector3 localPosition() const { ResolveLocal(); return localPosition_; }
    Quaternion localRotation() const { ResolveLocal(); return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation().eulerAngles(); }
    void setLocalPosition(Vector3 p);
    void setLocalRotation(Quaternion q);
    void setLocalScale(Vector3 s);
    void setLocalEulerAngles(Vector3 e) { setLocalRotation(Quaternion::Euler(e)); }

    // World pose.
    Vector3 position() const { Refresh(); return worldPosition_; }
    Quaternion rotation() const { Refresh(); return worldRotation_; }
    Vector3 lossyScale() const { Refresh(); return lossyScale_; }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void setPosition(Vector3 p);
    void setRotation(Quaternion q);
    void setEulerAngles(Vector3 e) { setRotation(Quaternion::Euler(e)); }
    /// Sets both at once; `q` must be a unit rotation.
    void SetPositionAndRotation(Vector3 p, Quaternion q);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    void setForward(Vector3 f) { setRotation(Quaternion::LookRotation(f)); }

    Vector3 TransformPoint(Vector3 p) const;
    Vector3 InverseTransformPoint(Vector3 p) const;
    Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(Vector3 d) const { return Quaternion::Inverse(rotation()) * d; }
    Matrix4x4 localToWorldMatrix() const;

    void Translate(Vector3 delta, Space space = Space::Self);
    void Rotate(Vector3 euler, Space space = Space::Self);
    /// Turns forward towards `target`, keeping up as close to `worldUp` as possible.
    void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::up()) { LookAt(target.position(), worldUp); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Reparents; with `worldPositionStays` the world pose is kept, else the local one.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_[static_cast<std::size_t>(index)]; }
    const std::vector<Transform*>& children() const { return children_; }
    /// Room for `count` children, so that parenting objects here later allocates nothing.
    void ReserveChildren(std::size_t count) { children_.reserve(count); }
    Transform& root();
    bool IsChildOf(const Transform& other) const;
    /// Child by slash-separated name path ("Visuals/A"); null when absent.
    Transform* Find(std::string_view path) const;
    int GetSiblingIndex() const;
    void SetAsLastSibling();

    /// Changes when the world pose changes (also through a parent); several moves between
    /// two reads of the pose may count once.
    std::uint32_t version() const { return version_; }
    /// The one watcher of this transform (the physics world's), or null.
    TransformWatcher* watcher() const { return watcher_; }
    void setWatcher(TransformWatcher* w) { watcher_ = w; }

private:
    friend class SceneObject;
    friend class Scene;
    void MarkDirty();
    void Refresh() const;
    void DetachFromParent();
    /// The local pose a SetPositionAndRotation left to work out on first need.
    void ResolveLocal() const {
        if (localPending_) ResolveLocalNow();
    }
    void ResolveLocalNow() const;

    SceneObject* object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    // A world pose set under a parent leaves the local one pending: most such poses (a
    // carried plank's, every frame) are replaced before anything reads them locally. The
    // parent's world pose of that moment is kept to work it out as it was then.
    mutable Vector3 localPosition_;
    mutable Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Quaternion pendingParentRotation_;
    Vector3 pendingParentPosition_;
    Vector3 pendingParentScale_;
    mutable bool localPending_ = false;
    mutable Vector3 worldPosition_;
    mutable Quaternion worldRotation_;
    mutable Vector3 lossyScale_ = Vector3::one();
    // World values are recomputed on the first read after a change; a change marks the
    // subtree below it.
    mutable bool dirty_ = false;
    std::uint32_t version_ = 0;
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace engine
