#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeQuery.h"

namespace engine {

class Component;
class Scene;
class Collider;
class ObjectRecycler;

/// A node of the scene: name, tag, physics layer, active flag, transform and components.
/// Owned by its Scene; hold it through Ref<SceneObject>.
class SceneObject : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    /// Takes effect at once (physics sees the new layer before its next query or step).
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Activating runs creation/enable callbacks that are due; deactivating runs the
    /// disable callbacks and stops the timed routines of every component below.
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    /// True until the end-of-frame destruction requested by Destroy.
    bool pendingDestroy() const { return pendingDestroy_; }
    /// True when this object or one above it is to be removed at the end of the frame.
    bool destroying() const;
    /// The pool that takes this copy back when it is destroyed, and the template it copies
    /// (none for objects that are simply freed).
    void setRecycler(ObjectRecycler* recycler, const SceneObject* original) {
        recycler_ = recycler;
        recycledFrom_ = recycler ? original : nullptr;
    }
    ObjectRecycler* recycler() const { return recycler_; }
    const SceneObject* recycledFrom() const { return recycledFrom_; }

    /// Adds a component of type T (creation callbacks run at once when active in a running scene).
    template <class T>
    T* AddComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    Component* AddComponent(std::unique_ptr<Component> c);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = QueryCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = QueryCast<T>(c.get())) out.push_back(t);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /// Delivers a contact to every enabled component of this object.
    void SendTriggerEnter(Collider& other);
    void SendTriggerExit(Collider& other);
    void SendCollisionEnter(Collider& other);

private:
    friend class Scene;
    friend class Transform;
    Component* AttachComponent(std::unique_ptr<Component> c);
    void OnParentChanged();
    void NotifySubtreeParentChanged();
    void RefreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool pendingDestroy_ = false;
    std::size_t sceneIndex_ = 0;
    ObjectRecycler* recycler_ = nullptr;
    const SceneObject* recycledFrom_ = nullptr;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* c : transform_.children())
        if (T* t = c->object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void SceneObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    GetComponents<T>(out);
    for (Transform* c : transform_.children()) c->object().GetComponentsInChildren<T>(out, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->object().GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine

// Component needs SceneObject complete; everything including this header gets both.
#include "engine/core/Component.h"
