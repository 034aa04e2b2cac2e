#include "game/ai/MoveTowardNextZoneState.h"

#include "game/ai/StateController.h"
#include "game/arena/TeamPlayer.h"

namespace game {

void MoveTowardNextZoneState::OnEnter(StateController& controller) {
    State::OnEnter(controller);
    TeamPlayer* p = controller.AIPlayer.get();
    // Registered once; it stays until the zone changes, even if the state is left earlier.
    if (p && !(_zoneListener && _listened.get() == p)) {
        _listened = p;
        _zoneListener = p->onChangeMapZone.Add(&controller, [this] { OnChangeMap(); });  // dropped with the controller
    }
}

void MoveTowardNextZoneState::OnUpdate() { MoveForward(); }

void MoveTowardNextZoneState::MoveForward() {
    StateController& c = *stateController;
    c.SetDestination(c.transform().position() + engine::Vector3{0, 0, 1}, _moveSpeed, true);
}

void MoveTowardNextZoneState::OnChangeMap() {
    if (TeamPlayer* p = _listened.get()) p->onChangeMapZone.Remove(_zoneListener);
    _zoneListener = 0;
    _listened = nullptr;
    if (stateController) stateController->ChangeState(stateController->searchingForPlankState);
}

}  // namespace game
