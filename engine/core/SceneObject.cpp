/*
 * Keeps a scene node's active state, layer and component list in step with its scene and its place
 * in the transform tree. Active state is worked out from the node's own flag and its parent's
 * state, but a change is only reported to the scene, which also activates newly attached
 * components. Layer, parent and contact events go out from here to the components. The object is
 * passed around by reference, and its components are owned through unique_ptr.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(this) {}

SceneObject::~SceneObject() {
    MarkDead();
    // Frees components in the order they were added, which the vector's own destructor does not
    // promise.
    for (auto& c : components_) c.reset();
}

bool SceneObject::destroying() const {
    // Starts at this object, so its own flag counts; a flagged ancestor covers its descendants
    // without marking each one.
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->object().pendingDestroy_) return true;
    return false;
}

void SceneObject::setLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    for (auto& c : components_) c->OnLayerChanged();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    bool parentActive = !transform_.parent() || transform_.parent()->object().activeInHierarchy();
    bool now = active && parentActive;
    if (now == activeInHierarchy_) return;
    scene_->OnActiveChanged(*this, now);
}

void SceneObject::RefreshActiveInHierarchy() {
    bool parentActive = !transform_.parent() || transform_.parent()->object().activeInHierarchy();
    bool now = activeSelf_ && parentActive;
    if (now != activeInHierarchy_) scene_->OnActiveChanged(*this, now);
}

void SceneObject::OnParentChanged() {
    // Active state is brought up to date first, so the component callbacks run after the scene has
    // been told.
    RefreshActiveInHierarchy();
    for (auto& c : components_) c->OnTransformParentChanged();
    // Children's colliders move with the subtree too (depth first, without a buffer:
    // reparenting a plank every few frames allocates nothing).
    for (Transform* child : transform_.children()) child->object().NotifySubtreeParentChanged();
}

void SceneObject::NotifySubtreeParentChanged() {
    for (auto& c : components_) c->OnTransformParentChanged();
    for (Transform* child : transform_.children()) child->object().NotifySubtreeParentChanged();
}

Component* SceneObject::AddComponent(std::unique_ptr<Component> c) { return AttachComponent(std::move(c)); }

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // The owner must be set before activation, because creation callbacks may ask for it.
    raw->object_ = this;
    components_.push_back(std::move(c));
    if (!scene_->isAssetScene() && activeInHierarchy_) scene_->ActivateComponent(*raw);
    return raw;
}

void SceneObject::SendTriggerEnter(Collider& other) {
    // The index and the re-read size keep the loop valid when a callback adds a component and the
    // vector reallocates.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isActiveAndEnabled() && !c->destroyRequested_) c->OnTriggerEnter(other);
    }
}

void SceneObject::SendTriggerExit(Collider& other) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isActiveAndEnabled() && !c->destroyRequested_) c->OnTriggerExit(other);
    }
}

void SceneObject::SendCollisionEnter(Collider& other) {
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->isActiveAndEnabled() && !c->destroyRequested_) c->OnCollisionEnter(other);
    }
}

}  // namespace engine
