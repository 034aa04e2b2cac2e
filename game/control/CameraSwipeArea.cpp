#include "game/control/CameraSwipeArea.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/control/CamTPS.h"
#include "game/control/TargetLockManager.h"

namespace game {

LUMBER_COMPONENT(CameraSwipeArea);

void CameraSwipeArea::Start() {
    engine::PointerEventData released;
    OnPointerUp(released);
}

// While in lock mode a press hands the view back to the player camera (the lock previews
// candidates meanwhile) and the release locks the best target at that moment.
void CameraSwipeArea::OnPointerDown(engine::PointerEventData&) {
    isInputHeld = true;
    TargetLockManager* lock = TargetLockManager::Instance();
    if (lock && lock->isLockMode())
        if (CamTPS* c = cam()) c->SetLockedCamera(nullptr);
}

void CameraSwipeArea::OnDrag(engine::PointerEventData&) {}

void CameraSwipeArea::OnPointerUp(engine::PointerEventData&) {
    isInputHeld = false;
    TargetLockManager* lock = TargetLockManager::Instance();
    if (lock && lock->isLockMode()) lock->SetLockTarget(lock->FindBestLockTarget());
}

}  // namespace game
