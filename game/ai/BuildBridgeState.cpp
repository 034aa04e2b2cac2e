/*
 * Moves the destination one unit ahead along +z on each update, so the racer keeps walking while
 * the bridge and the carried stack decide when to leave.
 */
#include "game/ai/BuildBridgeState.h"

#include "game/ai/StateController.h"
#include "game/arena/Bridge.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"

namespace game {

void BuildBridgeState::OnUpdate() {
    MoveForward();
    CheckBridge();
}

void BuildBridgeState::MoveForward() {
    StateController& c = *stateController;
    c.SetDestination(c.transform().position() + engine::Vector3{0, 0, 1}, _moveSpeed, true);
}

void BuildBridgeState::CheckBridge() {
    StateController& c = *stateController;
    Bridge* b = c.currentBridge.get();
    TeamPlayer* p = c.AIPlayer.get();
    // Tested before the stack: a racer with no planks still crosses a full bridge.
    if (!b || b->IsFull()) {
        c.ChangeState(c.moveTowardNextZoneState);
        return;
    }
    if (!p || !p->stack || p->stack->isEmpty()) c.ChangeState(c.moveTowardBridgeState);
}

}  // namespace game
