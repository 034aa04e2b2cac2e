#include "game/bonus/BonusElementManager.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/bonus/BonusChest.h"

namespace game {

LUMBER_COMPONENT(BonusElementManager);

namespace {
engine::Ref<BonusElementManager>& InstanceSlot() {
    static engine::Ref<BonusElementManager> instance;
    return instance;
}
}  // namespace

BonusElementManager* BonusElementManager::Instance() { return InstanceSlot().get(); }

void BonusElementManager::Awake() {
    BVBehaviour::Awake();
    InstanceSlot() = this;
}

void BonusElementManager::Start() {
    Game* g = game();
    if (g && g->state() == Game::States::Playing) {
        StartRoutine(SpawnChest());
    } else if (g) {
        _listenedGame = g;
        _stateListener = g->onStateChange().Add([this](Game::States s) { StartSpawnElement(s); });
    }
    _disappearListener = BonusChest::OnChestDisappear().Add(this, [this] { StartSpawnOnChestDisappear(); });
}

void BonusElementManager::OnDestroy() {
    BVBehaviour::OnDestroy();
    if (Game* g = _listenedGame.get()) g->onStateChange().Remove(_stateListener);
    BonusChest::OnChestDisappear().Remove(_disappearListener);
}

void BonusElementManager::StartSpawnElement(Game::States gameState) {
    if (gameState == Game::States::Playing)
        StartRoutine(SpawnChest());
    else
        StopAllRoutines();
}

void BonusElementManager::StartSpawnOnChestDisappear() {
    _currentChest = nullptr;
    StartRoutine(SpawnChest());
}

engine::Routine BonusElementManager::SpawnChest() {
    if (_currentChest) co_return;
    co_await engine::WaitForSecondsRealtime{scene().random().Range(_minSpawnChestDelay, _maxSpawnChestDelay)};
    Game* g = game();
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
    chest->currentZone = zone;
}

}  // namespace game
