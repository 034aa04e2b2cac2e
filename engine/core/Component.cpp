/*
 * Passes a component's enable and routine calls on to the scene of its object, and finds its type
 * name through the installed registry.
 */
#include "engine/core/Component.h"

#include "engine/core/ComponentTypes.h"
#include "engine/core/Scene.h"

namespace engine {

const Time& Component::time() const { return object_->scene().time(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    // Stored before the early return, so a change made while the object is inactive is kept, and
    // before the scene call, so hooks see the new value.
    enabled_ = e;
    Scene& s = scene();
    if (s.isAssetScene() || !object_->activeInHierarchy() || destroyed_) return;
    if (e)
        s.ActivateComponent(*this);
    else
        s.DeactivateComponent(*this);
}

RoutineHandle Component::StartRoutine(Routine r) { return scene().StartRoutine(*this, std::move(r)); }
void Component::StopRoutine(RoutineHandle h) { scene().StopRoutine(*this, h); }
void Component::StopAllRoutines() { scene().StopRoutinesOf(*this); }

const std::string& Component::typeName() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::string unknown = "Component";
    const ComponentTypes* types = ComponentTypes::Installed();
    const std::string* name = types ? types->NameOf(*this) : nullptr;
    return name ? *name : unknown;
}

}  // namespace engine
