#include "game/control/JoystickManagerTPS.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(JoystickManagerTPS);

namespace {
engine::Ref<JoystickManagerTPS>& slot() {
    static engine::Ref<JoystickManagerTPS> s;
    return s;
}
}  // namespace

JoystickManagerTPS* JoystickManagerTPS::Instance() { return slot().get(); }

void JoystickManagerTPS::Awake() {
    BVBehaviour::Awake();
    if (!slot())
        slot() = this;
    else
        engine::Log::Warning("Huh... it seems you have two instance of JoystickManagerTPS.");
}

}  // namespace game
