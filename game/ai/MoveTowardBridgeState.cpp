#include "game/ai/MoveTowardBridgeState.h"

#include "game/ai/StateController.h"
#include "game/arena/Bridge.h"
#include "game/arena/Map.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"

namespace game {

using engine::Vector3;

namespace {
/// The team's bridges here that are not full yet, or (when all are) the finished ones.
Bridge* ChooseBridge(StateController& c, bool preferStarted) {
    TeamPlayer* p = c.AIPlayer.get();
    if (!p) return nullptr;
    for (auto& b : p->currentBridges) {
        if (!b || b->IsFull()) continue;
        Bridge* chosen = p->GetRandomUncompletedBridge();
        if (preferStarted)
            for (auto& o : p->currentBridges)
                if (o && !o->IsFull() && o->plankCount() > chosen->plankCount()) chosen = o.get();
        return chosen;
    }
    // Every bridge of the team here is finished: cross one of them (picked by place, so
    // the choice allocates nothing).
    int full = 0;
    for (auto& b : p->currentBridges)
        if (b) ++full;
    if (full == 0) return nullptr;
    int pick = c.RandomRange(0, full);
    for (auto& b : p->currentBridges)
        if (b && pick-- == 0) return b.get();
    return nullptr;
}
}  // namespace

void MoveTowardBridgeState::OnEnter(StateController& controller) {
    State::OnEnter(controller);
    controller.currentBridge = ChooseBridge(controller, _preferStartedBridge);
    MoveTowardsBridge();
}

Vector3 MoveTowardBridgeState::_bridgePosition() const {
    Bridge* b = stateController ? stateController->currentBridge.get() : nullptr;
    return b ? b->transform().position() : Vector3::zero();
}

void MoveTowardBridgeState::MoveTowardsBridge() {
    StateController& c = *stateController;
    if (!c.currentBridge) {
        // No bridge of the team in this zone at all: nothing to build here.
        c.ChangeState(c.searchingForPlankState);
        return;
    }
    Vector3 at = c.transform().position();
    Vector3 bridge = _bridgePosition();
    Map* map = c.map();
    auto path = map ? map->GetPath(at, bridge) : nullptr;
    if (path && !path->empty()) {
        c.SetDestinationPath(*path, _moveSpeed, true);
        return;
    }
    c.SetDestination(Vector3{bridge.x, at.y, bridge.z - 1}, _moveSpeed, true);
}

void MoveTowardBridgeState::CheckIfNearEnough() {
    StateController& c = *stateController;
    if (!c.hasReachedDestination()) return;
    TeamPlayer* p = c.AIPlayer.get();
    bool empty = !p || !p->stack || p->stack->isEmpty();
    Bridge* b = c.currentBridge.get();
    // A finished bridge is crossed whatever the racer carries.
    if (empty && !(b && b->IsFull()))
        c.ChangeState(c.searchingForPlankState);
    else
        c.ChangeState(c.buildBridgeState);
}

}  // namespace game
