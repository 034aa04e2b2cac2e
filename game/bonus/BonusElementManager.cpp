/*
 * Keeps the cycle of bonus chests going during a race. Entering Playing reserves planks and starts
 * SpawnChest, which waits, picks a zone and creates a chest there. The chest's disappear event
 * clears _currentChest and starts the next wait, so the cycle feeds itself until the state
 * changes.
 */
#include "game/bonus/BonusElementManager.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/bonus/BonusChest.h"
#include "game/core/SceneSingleton.h"

namespace game {

LUMBER_COMPONENT(BonusElementManager);

BonusElementManager* BonusElementManager::Instance() { return SceneInstanceSlot<BonusElementManager>().get(); }

void BonusElementManager::Awake() {
    BVBehaviour::Awake();
    SceneInstanceSlot<BonusElementManager>() = this;
}

void BonusElementManager::Start() {
    Game* g = game();
    // If the race is already running when this starts, the cycle begins at once instead of waiting
    // for a state change.
    if (g && g->state() == Game::States::Playing) {
        ReserveChestPlanks();
        StartRoutine(SpawnChest());
    } else if (g) {
        g->onStateChange().Add(this, [this](Game::States s) { StartSpawnElement(s); });
    }
    BonusChest::OnChestDisappear().Add(this, [this] { StartSpawnOnChestDisappear(); });
}

void BonusElementManager::StartSpawnElement(Game::States gameState) {
    if (gameState == Game::States::Playing) {
        ReserveChestPlanks();
        StartRoutine(SpawnChest());
    } else {
        // Drops a pending wait, so no chest arrives from it after play has stopped.
        StopAllRoutines();
    }
}

void BonusElementManager::ReserveChestPlanks() {
    // Planks for a few chests' worth of spills, made over the race's first frames (the
    // first chest comes seconds later).
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    BonusChest* chest = _bonusChestTemplate.get();
    const BridgePlank* plank = chest ? chest->_bridgePlankTemplate.get() : nullptr;
    // The maximum is exclusive, so the fullest spill is one less: a maximum of 10 reserves 4 * 9 =
    // 36 planks. The clamp keeps a maximum of 0 from giving a negative count.
    if (map && plank) map->ReservePlanksLater(*plank, kChestsReserved * std::max(0, chest->_maxPlankNumberExclusive - 1));
}


void BonusElementManager::StartSpawnOnChestDisappear() {
    // Must be cleared first: SpawnChest ends at once while a chest is still stored.
    _currentChest = nullptr;
    StartRoutine(SpawnChest());
}

engine::Routine BonusElementManager::SpawnChest() {
    if (_currentChest) co_return;
    co_await engine::WaitForSecondsRealtime{scene().random().Range(_minSpawnChestDelay, _maxSpawnChestDelay)};
    Game* g = game();
    // The state is checked again because the race may have ended during the wait.
    if (!g || g->state() != Game::States::Playing) co_return;
    Map* map = g->map();
    BonusChest* proto = _bonusChestTemplate.get();
    if (!map || !proto || map->mapZones.empty()) co_return;
    int count = static_cast<int>(map->mapZones.size());
    // The last zone of the list (the win zone) never gets a chest.
    int index = count > 1 ? scene().random().Range(0, count - 1) : 0;
    MapZone* zone = map->mapZones[static_cast<std::size_t>(index)].get();
    if (!zone) co_return;
    engine::Vector3 at = map->GetClosestPoint(zone->GetRandomPositionInMapZone());
    BonusChest* chest = scene().Instantiate(*proto, at, engine::Quaternion::identity(), &map->transform());
    _currentChest = chest;
    // Set after Instantiate, so the chest's Awake can't use its zone yet; the planks that need it
    // come later, when the chest is opened.
    chest->currentZone = zone;
}

}  // namespace game
