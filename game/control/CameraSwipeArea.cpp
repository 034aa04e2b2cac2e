#include "game/control/CameraSwipeArea.h"

#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(CameraSwipeArea);

void CameraSwipeArea::Start() {
    engine::PointerEventData released;
    OnPointerUp(released);
}

// While a target is locked a press hands the view back to the player camera and the
// release locks the best target again; that side lives with the target lock.
void CameraSwipeArea::OnPointerDown(engine::PointerEventData&) { isInputHeld = true; }

void CameraSwipeArea::OnDrag(engine::PointerEventData&) {}

void CameraSwipeArea::OnPointerUp(engine::PointerEventData&) { isInputHeld = false; }

}  // namespace game
