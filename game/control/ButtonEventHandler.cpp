/*
 * Forwards pointer press and release on this object to two events that other code can subscribe
 * to, as ButtonManagerTPS does for jump.
 */
#include "game/control/ButtonEventHandler.h"

#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace game {

LUMBER_COMPONENT(ButtonEventHandler);

void ButtonEventHandler::Awake() {
    BVBehaviour::Awake();
    btn = GetComponent<engine::Button>();
}

void ButtonEventHandler::OnPointerDown(engine::PointerEventData&) { onPointerDown.Invoke(); }

void ButtonEventHandler::OnPointerUp(engine::PointerEventData&) { onPointerUp.Invoke(); }

}  // namespace game
