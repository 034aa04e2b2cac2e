/*
 * Keeps one plank on offer and replaces it some time after it is picked. Waking chooses a team and
 * spawns the first plank; its onPicked event leads to StartTimer, which frees the place, chooses
 * the next team and starts the wait that ends in another spawn.
 */
#include "game/arena/PlankSpawner.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankPool.h"
#include "game/arena/TeamSetter.h"

namespace game {

LUMBER_COMPONENT(PlankSpawner);

void PlankSpawner::Awake() {
    BVBehaviour::Awake();
    // Its planks stay its children while carried, until laid or knocked off.
    transform().ReserveChildren(transform().children().size() + 8);
    _teamSetter = GetComponent<TeamSetter>();
    // Skipped when the zone has already set itself; otherwise the nearest zone above is taken.
    // This must come before the spawn, which passes the zone on to the plank.
    for (engine::Transform* t = transform().parent(); t && !mapZone; t = t->parent())
        if (MapZone* z = t->object().GetComponent<MapZone>()) mapZone = z;
    SetRandomTeam();
    SpawnRandomPlank();
}

void PlankSpawner::OnDestroy() {
    // The handler holds a bare pointer to this spawner, and a plank may outlive it.
    if (BridgePlank* p = _currentPlank.get()) p->onPicked.Remove(_pickedListener);
    BVBehaviour::OnDestroy();
}

void PlankSpawner::SetRandomTeam() {
    if (_keepTeam) {
        if (_teamSetter) _teamSetter->SetupTeam(_teamSetter->team(), false);
        return;
    }
    int team = scene().random().Range(0, _numberOfTeams);
    if (_teamSetter) _teamSetter->SetupTeam(static_cast<Team>(team), false);
}

void PlankSpawner::SpawnRandomPlank() {
    // An occupied place is left alone, so a repeated call adds no second plank.
    if (_currentPlank || !_plankTemplate) return;
    BridgePlank* plank = PlankPool::Spawn(scene(), *_plankTemplate, transform().position() + engine::Vector3{0, 0.5f, 0},
                                          engine::Quaternion::identity(), &transform());
    if (!plank) return;
    _currentPlank = plank;
    plank->SetTeam(_teamSetter ? _teamSetter->team() : Team::Red);
    plank->mapZone = mapZone;
    _pickedListener = plank->onPicked.Add([this] { StartTimer(); });
}

void PlankSpawner::StartTimer() {
    if (BridgePlank* p = _currentPlank.get()) p->onPicked.Remove(_pickedListener);
    // Must be cleared before the wait ends, or SpawnRandomPlank would take the place as still
    // occupied.
    _currentPlank = nullptr;
    SetRandomTeam();
    StartRoutine(StartTimerRoutine());
}

engine::Routine PlankSpawner::StartTimerRoutine() {
    co_await engine::WaitForSeconds{_timer};
    SpawnRandomPlank();
}

}  // namespace game
