#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

/// The instance slot of a scene singleton class, one per class. The slot is a weak handle,
/// so a destroyed scene leaves it free for the next one. Each class keeps its own rule for
/// who takes the slot: the claim below, the newest instance, or a second that removes itself.
template <class T>
engine::Ref<T>& SceneInstanceSlot() {
    static engine::Ref<T> slot;
    return slot;
}

/// First instance wins (the input managers): a later instance warns and keeps running,
/// the slot keeps the first.
template <class T>
void ClaimSceneInstance(T* self, const char* className) {
    engine::Ref<T>& slot = SceneInstanceSlot<T>();
    if (!slot)
        slot = self;
    else if (slot.get() != self)
        engine::Log::Warning(std::string("Huh... it seems you have two instance of ") + className + ".");
}

/// Empties the slot when it still holds `self`.
template <class T>
void ReleaseSceneInstance(T* self) {
    engine::Ref<T>& slot = SceneInstanceSlot<T>();
    if (slot.get() == self) slot = nullptr;
}

}  // namespace game
