#pragma once
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {

class Scene;
class Time;
class Collider;

/// Base of every behaviour. The scene calls the hooks below in this order: Awake (on
/// creation, for active objects), OnEnable, Start (before the first Update), then per
/// frame FixedUpdate (each physics step), Update, LateUpdate; contacts after each step;
/// OnDisable and OnDestroy at the end.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& object() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Scene& scene() const { return object_->scene(); }
    const Time& time() const;

    bool enabled() const { return enabled_; }
    /// Enabling or disabling runs OnEnable/OnDisable when the object is active.
    void setEnabled(bool e);
    bool isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

    template <class T>
    T* GetComponent() const { return object_->GetComponent<T>(); }

    /// Starts a routine owned by this component: it runs at once up to its first wait,
    /// then from the frame loop. It stops when the object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine r);
    void StopRoutine(RoutineHandle h);
    void StopAllRoutines();

    /// Registered type name (for logs and templates).
    const std::string& typeName() const;

    // Hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() { wants_ &= ~kWantsUpdate; }
    virtual void LateUpdate() { wants_ &= ~kWantsLateUpdate; }
    virtual void FixedUpdate() { wants_ &= ~kWantsFixedUpdate; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(Collider& /*other*/) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationQuit() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    /// Engine-side notifications, for colliders and similar.
    virtual void OnTransformParentChanged() {}
    virtual void OnLayerChanged() {}

    /// True for a type whose Update and LateUpdate only change what is drawn (effects,
    /// labels, indicators): a scene where nothing draws never calls them.
    virtual bool onlyShows() const { return false; }

    /// Per-type execution order: lower runs first in every callback list.
    virtual int executionOrder() const { return 0; }

private:
    friend class Scene;
    friend class SceneObject;
    static constexpr unsigned kWantsUpdate = 1, kWantsLateUpdate = 2, kWantsFixedUpdate = 4;

    SceneObject* object_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
    bool destroyRequested_ = false;
    bool destroyed_ = false;
    unsigned wants_ = kWantsUpdate | kWantsLateUpdate | kWantsFixedUpdate;
    unsigned inLists_ = 0;
    std::size_t listIndex_[3] = {0, 0, 0};
    int routineCount_ = 0;
};

}  // namespace engine
