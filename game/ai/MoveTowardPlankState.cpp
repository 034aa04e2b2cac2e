/*
 * Takes over the plank chosen by the search, subscribes to its pick-up and sets the racer walking
 * to it. The pick-up event sends the controller back to searching, and OnExit drops the
 * subscription.
 */
#include "game/ai/MoveTowardPlankState.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Log.h"
#include "game/ai/StateController.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"

namespace game {

using engine::Vector3;

void MoveTowardPlankState::OnEnter(StateController& controller) {
    State::OnEnter(controller);
    // Kept in the state so that OnExit unsubscribes from this same plank even if the controller's
    // `nearestPlank` has changed by then.
    plank = controller.nearestPlank.get();
    if (BridgePlank* p = plank.get()) _pickedListener = p->onPicked.Add(&controller, [this] { SearchForNewPlank(); });
    controller.SetAnimatorBool("Run", true);
    MoveTowardsPlank();
}

void MoveTowardPlankState::OnExit() {
    BridgePlank* p = plank.get();
    if (!p) return;
    p->onPicked.Remove(_pickedListener);
    _pickedListener = 0;
    stateController->SetAnimatorBool("Run", false);
}

void MoveTowardPlankState::MoveTowardsPlank() {
    StateController& c = *stateController;
    BridgePlank* p = plank.get();
    if (!p) {
        SearchForNewPlank();
        return;
    }
    Vector3 target = p->transform().position();
    Map* map = c.map();
    auto path = map ? map->GetPath(c.transform().position(), target) : nullptr;
    // With no map or no path the racer heads straight for the plank.
    if (!path || path->empty()) {
        c.SetDestination(target, _moveSpeed, true);
        return;
    }
    // Gap on the ground plane, height left out: a path end at (2, 0, 1) and a plank at (2, 1, 4)
    // are 3 apart.
    float dx = path->back().x - target.x, dz = path->back().z - target.z;
    float d = std::sqrt(dx * dx + dz * dz);
    if (d > c.reachThreshold) {
        char buf[48];
        std::snprintf(buf, sizeof buf, "TOO FAR %g", static_cast<double>(d));
        engine::Log::Info(buf);
        c.SetDestination(target, _moveSpeed, true);
    }
    c.SetDestinationPath(*path, _moveSpeed, true);
}

void MoveTowardPlankState::SearchForNewPlank() { stateController->ChangeState(stateController->searchingForPlankState); }

}  // namespace game
