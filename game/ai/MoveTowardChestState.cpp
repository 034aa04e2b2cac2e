/*
 * Sends the racer along the map's path to the current bonus chest, or gives the chest up when no
 * path ends close enough to it. Entering the state plans the walk once and subscribes to the
 * chest's disappearance, which leads back to searching; leaving it unsubscribes. The path and the
 * chest position are logged on the way, through one shared string.
 */
#include "game/ai/MoveTowardChestState.h"

#include <algorithm>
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
void AppendVector(std::string& out, Vector3 v) {
    char buf[80];
    int n = std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    // snprintf returns the length the full text would have had, or a negative number on failure.
    // The clamp keeps the append inside the buffer: 95 becomes 79, and -1 appends nothing.
    out.append(buf, static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(sizeof buf) - 1)));
}
// The AI writes these lines every time it heads for a chest: built in one kept buffer.
std::string& LineBuffer() {
    static std::string line = [] {
        std::string s;
        s.reserve(1024);
        return s;
    }();
    line.clear();
    return line;
}
}  // namespace

void MoveTowardChestState::OnEnter(StateController& controller) {
    State::OnEnter(controller);
    MoveTowardChest();
    // A nonzero id means the listener is still registered, so it is not added twice.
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
            std::string& text = LineBuffer();
            text += "PATH = [";
            for (std::size_t i = 0; i < path->size(); ++i) {
                if (i) text += ", ";
                AppendVector(text, (*path)[i]);
            }
            text += "]";
            engine::Log::Info(text);
            // This is the same string as `text`, cleared by the call, so the path has to be logged
            // before this point.
            std::string& chestLine = LineBuffer();
            chestLine += "CHEST = ";
            chestLine += chest->object().name();
            chestLine += " ";
            AppendVector(chestLine, at);
            engine::Log::Info(chestLine);
            float dx = path->back().x - at.x, dz = path->back().z - at.z;
            // Measured on the ground plane, ignoring height: a path ending 3 off in x and 4 off in
            // z is 5 away and is taken only if `reachThreshold` is at least 5.
            if (std::sqrt(dx * dx + dz * dz) <= c.reachThreshold) {
                c.SetDestinationPath(*path, _moveSpeed, true);
                return;
            }
        }
    }
    // Reached with no chest, no map, no path or a path ending too far away. The flag is raised
    // before the switch, so it already holds when the search takes over.
    c.ignoreChest = true;
    c.ChangeState(c.searchingForPlankState);
}

void MoveTowardChestState::SearchForPlankIfChestOpen() {
    if (stateController) stateController->ChangeState(stateController->searchingForPlankState);
}

void MoveTowardChestState::OnExit() {
    BonusChest::OnChestDisappear().Remove(_disappearListener);
    // Zero lets the next OnEnter subscribe again.
    _disappearListener = 0;
}

}  // namespace game
