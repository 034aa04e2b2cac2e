/*
 * Enrols each binding with its scene's input system for as long as it is enabled, and ends a press
 * still held before withdrawing it.
 */
#include "engine/input/KeyboardBinding.h"

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(KeyboardBinding);

void KeyboardBinding::OnEnable() { InputSystem::Of(scene()).Register(this); }

void KeyboardBinding::OnDisable() {
    // The release needs the binding's own pointer id, so a press under any other id on the same
    // object is not the one ended here.
    if (held_) {
        held_ = false;
        EventSystem::Of(scene()).SimulateRelease(object(), pointerId_, false);
    }
    InputSystem::Of(scene()).Unregister(this);
}

}  // namespace engine
