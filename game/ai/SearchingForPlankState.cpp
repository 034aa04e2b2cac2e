/*
 * Decides what a racer does next, and keeps it wandering while it has no better goal. OnEnter may
 * hand over at once to the bridge or chest state; otherwise it picks a random point, listens for
 * arrivals to pick the next, and starts a delay routine. When the delay ends, _canSearch turns
 * OnUpdate from wandering checks to looking for a plank each frame. Changes go through
 * StateController::ChangeState, which calls OnExit here and stops the pending delay, so code after
 * such a call must not go on as if this state were still current.
 */
#include "game/ai/SearchingForPlankState.h"

#include <cmath>
#include <algorithm>
#include <limits>

#include "engine/core/Scene.h"
#include "game/ai/StateController.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/bonus/BonusElementManager.h"
#include "game/util/BvVectorExtensions.h"

namespace game {

using engine::Vector3;

namespace {
// Counts as 0 when the racer has no TeamPlayer or no stack, so callers need no null checks.
int PlankCount(const StateController& c) {
    TeamPlayer* p = c.AIPlayer.get();
    return p && p->stack ? p->stack->Count() : 0;
}
}  // namespace

void SearchingForPlankState::OnEnter(StateController& controller) {
    State::OnEnter(controller);
    controller.SetAnimatorBool("Grounded", true);
    // Entering again starts a fresh delay: an earlier visit may have left this true.
    _canSearch = false;
    // A racer whose team's bridges here are all finished goes straight on over one.
    if (OnlyFinishedBridgesHere() || (HasBridgesHere() && ChooseIfGoToBuild())) {
        // ChangeState has already entered the other state when it returns. Without the return,
        // this state would go on to add its listener and start its routine after its own OnExit.
        controller.ChangeState(controller.moveTowardBridgeState);
        return;
    }
    if (ChooseIfGoToChest()) {
        controller.ChangeState(controller.moveTowardChestState);
        return;
    }
    SetRandomDestination();
    // The zero test keeps a single registration. OnExit removes it and sets the id back to 0, so
    // the next entry can register again.
    if (!_reachedListener) _reachedListener = controller.onReachedDestination.Add([this] { SetRandomDestination(); });
    controller.StartRoutine(ApplyDelayBeforeSearching());
}

void SearchingForPlankState::OnExit() {
    if (stateController && _reachedListener) stateController->onReachedDestination.Remove(_reachedListener);
    _reachedListener = 0;
}

// A bridge of length 20 with 14 planks laid needs 6; the smallest such number wins. With no
// unfinished bridge the result is the largest int, which no carried count will normally match.
int SearchingForPlankState::PlanksToFinishABridge() const {
    int best = std::numeric_limits<int>::max();
    if (TeamPlayer* p = stateController->AIPlayer.get())
        for (auto& b : p->currentBridges)
            if (b && !b->IsFull()) best = std::min(best, b->_length - b->plankCount());
    return best;
}

// The optional "enough to finish" test comes first, so it can send a racer that carries less than
// the minimum. After that the counts decide: with a minimum of 5, a maximum of 15 and a rate of
// 30, carrying 4 gives false, 15 gives true, and 10 goes when a roll of 0 to 99 is below 30.
bool SearchingForPlankState::ChooseIfGoToBuild() {
    int n = PlankCount(*stateController);
    if (_buildWhenCarryingEnough && n > 0 && n >= PlanksToFinishABridge()) return true;
    if (n < _minPlankToBuild) return false;
    if (n >= _maxPlankToBuild) return true;
    return stateController->RandomRange(0, 100) < _startBuildChanceRate;
}

bool SearchingForPlankState::ChooseIfGoToChest() {
    BonusElementManager* m = BonusElementManager::Instance();
    if (stateController->ignoreChest || !m || !m->currentChest()) return false;
    // The roll is 0 to 99 and equality passes, so a rate of 25 accepts the rolls 0 to 25, which is
    // 26 chances in 100.
    return _moveTowardChestChanceRate >= static_cast<float>(stateController->RandomRange(0, 100));
}

bool SearchingForPlankState::HasBridgesHere() const {
    TeamPlayer* p = stateController->AIPlayer.get();
    if (!p) return false;
    for (auto& b : p->currentBridges)
        if (b) return true;
    return false;
}

bool SearchingForPlankState::OnlyFinishedBridgesHere() const {
    TeamPlayer* p = stateController->AIPlayer.get();
    // Needed before the loop: with no bridges at all the loop finds nothing unfinished and would
    // answer true.
    if (!HasBridgesHere()) return false;
    for (auto& b : p->currentBridges)
        if (b && !b->IsFull()) return false;
    return true;
}

engine::Routine SearchingForPlankState::ApplyDelayBeforeSearching() {
    float wait = stateController->RandomRange(_minDelayBeforeSearching, _maxDelayBeforeSearching);
    // ChangeState stops the controller's routines, so if the racer leaves during this wait the
    // lines below do not run for the old visit.
    co_await engine::WaitForSeconds{wait};
    _canSearch = true;
    // The looking time counts from the end of the delay, so a long delay does not use up
    // _maxLookingTimeBeforeBuild.
    _lookingSince = stateController->time().time();
}

MapZone* SearchingForPlankState::SearchZone() const {
    TeamPlayer* p = stateController->AIPlayer.get();
    if (!p) return nullptr;
    if (MapZone* z = p->currentMapZone()) return z;
    // Not in any zone yet (placed off the zones, or before the map is known): the
    // nearest zone is where it is heading anyway.
    Map* map = stateController->map();
    if (!map) return nullptr;
    Vector3 at = stateController->transform().position();
    MapZone* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (auto& z : map->mapZones) {
        // The win zone is never the fallback, so a racer outside the zones is not sent there to
        // gather.
        if (!z || z->isWinZone) continue;
        float d = BvVectorExtensions::FlatDistance(z->zoneCenter(), at);
        if (d < bestD) bestD = d, best = z.get();
    }
    return best;
}

void SearchingForPlankState::SetRandomDestination() {
    StateController& c = *stateController;
    // Stamped before the zone is looked up, so a racer without a zone tries again after
    // _moveToTimeOut and not on each frame.
    _currentTime = c.time().time();
    MapZone* zone = SearchZone();
    if (!zone) {
        // Nowhere to wander: stand and ask again after the time-out.
        return;
    }
    Vector3 t = zone->GetRandomPositionInMapZone();
    Map* map = c.map();
    const std::vector<Vector3>* path = map ? map->GetPath(c.transform().position(), t) : nullptr;
    if (path && !path->empty()) {
        // The path is followed when it ends close enough to the chosen point. With a threshold of
        // 0.25, a path ending 0.1 away is used, while one ending 0.6 away is dropped for a
        // straight walk to the point itself.
        if (BvVectorExtensions::FlatDistance(path->back(), t) <= c.reachThreshold)
            c.SetDestinationPath(*path, _moveSpeed, true);
        else
            c.SetDestination(t, _moveSpeed, true);
    } else {
        // Without a path the racer also walks straight there, but turns at a random rate.
        c.SetDestination(t, _moveSpeed, false);
    }
}

BridgePlank* SearchingForPlankState::SearchForNearestPlank() {
    MapZone* zone = SearchZone();
    if (!zone) return nullptr;
    Team team = stateController->team();
    Vector3 at = stateController->transform().position();
    BridgePlank* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (auto& ref : zone->planks) {
        BridgePlank* p = ref.get();
        // Entries that have gone empty and planks of other teams are passed over.
        if (!p || p->team() != team) continue;
        float d = Vector3::Distance(p->transform().position(), at);
        if (d < bestD) bestD = d, best = p;
    }
    return best;
}

// Has two phases. Before _canSearch is set it watches the time-out and the stuck test; afterwards
// it looks for a plank each frame and returns early, while the arrival listener still picks new
// points to wander to.
void SearchingForPlankState::OnUpdate() {
    StateController& c = *stateController;
    if (_canSearch) {
        if (BridgePlank* p = SearchForNearestPlank()) {
            // Must be set before ChangeState, which runs the next state's OnEnter before it
            // returns.
            c.nearestPlank = p;
            c.ChangeState(c.moveTowardPlankState);
        } else if (_maxLookingTimeBeforeBuild > 0 && c.time().time() - _lookingSince >= _maxLookingTimeBeforeBuild) {
            // Nothing left to gather here: lay what it carries, or think again (a chest
            // may have come up meanwhile).
            if (PlankCount(c) > 0 && HasBridgesHere())
                c.ChangeState(c.moveTowardBridgeState);
            else
                c.ChangeState(c.searchingForPlankState);
        }
        return;
    }
    // Replaces a point that was not reached in time, such as one behind an obstacle.
    if (c.time().time() - _currentTime >= _moveToTimeOut) SetRandomDestination();
    // The controller leaves its own stuck handling off in this state, so it is dealt with here:
    // turn by 90 to 269 degrees about the world's up axis, skip the rest of the delay and head for
    // another point.
    if (c.IsStuck()) {
        engine::Transform& t = c.transform();
        t.setRotation(engine::Quaternion::AngleAxis(static_cast<float>(c.RandomRange(90, 270)), Vector3::up()) *
                      t.rotation());
        _canSearch = true;
        _lookingSince = c.time().time();
        SetRandomDestination();
    }
}

}  // namespace game
