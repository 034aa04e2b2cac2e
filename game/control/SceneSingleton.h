#pragma once
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace game {

/// First-instance-wins singletons of the input managers: a later instance warns and keeps
/// running, the slot keeps the first. The slot is a weak handle, so a destroyed scene
/// leaves it free for the next one.
template <class T>
void ClaimSceneInstance(engine::Ref<T>& slot, T* self, const char* className) {
    if (!slot)
        slot = self;
    else if (slot.get() != self)
        engine::Log::Warning(std::string("Huh... it seems you have two instance of ") + className + ".");
}

}  // namespace game
