#include "game/ai/MoveTowardChestState.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/Log.h"
#include "game/ai/StateController.h"
#include "game/arena/Map.h"
#include "game/bonus/BonusChest.h"
#include "game/bonus/BonusElementManager.h"

namespace game {

using engine::Vector3;

namespace {
std::string VectorText(Vector3 v) {
    char buf[80];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

void MoveTowardChestState::OnEnter(StateController& controller) {
    State::OnEnter(controller);
    MoveTowardChest();
    if (!_disappearListener)
        _disappearListener = BonusChest::OnChestDisappear().Add(&controller, [this] { SearchForPlankIfChestOpen(); });
}

void MoveTowardChestState::MoveTowardChest() {
    StateController& c = *stateController;
    BonusElementManager* m = BonusElementManager::Instance();
    BonusChest* chest = m ? m->currentChest() : nullptr;
    Map* map = c.map();
    if (chest && map) {
        Vector3 at = chest->transform().position();
        auto path = map->GetPath(c.transform().position(), at);
        if (path && !path->empty()) {
            std::string text = "PATH = [";
            for (std::size_t i = 0; i < path->size(); ++i) text += (i ? ", " : "") + VectorText((*path)[i]);
            engine::Log::Info(text + "]");
            engine::Log::Info("CHEST = " + chest->object().name() + " " + VectorText(at));
            float dx = path->back().x - at.x, dz = path->back().z - at.z;
            if (std::sqrt(dx * dx + dz * dz) <= c.reachThreshold) {
                c.SetDestinationPath(*path, _moveSpeed, true);
                return;
            }
        }
    }
    c.ignoreChest = true;
    c.ChangeState(c.searchingForPlankState);
}

void MoveTowardChestState::SearchForPlankIfChestOpen() {
    if (stateController) stateController->ChangeState(stateController->searchingForPlankState);
}

void MoveTowardChestState::OnExit() {
    BonusChest::OnChestDisappear().Remove(_disappearListener);
    _disappearListener = 0;
}

}  // namespace game
