#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/BVBehaviour.h"
#include "game/core/Game.h"

namespace game {

class BonusChest;

/// Schedules bonus chests during a race: after a random wait (real time) one chest
/// appears at a random walkable spot of any zone but the last of the map's list; the next
/// is scheduled when it disappears. At most one chest exists at a time.
class BonusElementManager : public BVBehaviour {
public:
    /// The most recently created manager.
    static BonusElementManager* Instance();

    engine::Ref<BonusChest> _bonusChestTemplate;
    float _minSpawnChestDelay = 0;
    float _maxSpawnChestDelay = 0;

    /// The chest that exists now, or none (also once its map is destroyed).
    BonusChest* currentChest() const { return _currentChest.get(); }

    /// Game state listener: Playing starts the spawn routine; any other state stops it.
    void StartSpawnElement(Game::States gameState);
    engine::Routine SpawnChest();
    void StartSpawnOnChestDisappear();

    void Awake() override;
    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_bonusChestTemplate", &BonusElementManager::_bonusChestTemplate);
        r.Field("_minSpawnChestDelay", &BonusElementManager::_minSpawnChestDelay);
        r.Field("_maxSpawnChestDelay", &BonusElementManager::_maxSpawnChestDelay);
    }

    /// Chests whose fullest spill the map's plank pool holds ready when a race starts.
    static constexpr int kChestsReserved = 4;

private:
    void ReserveChestPlanks();
    engine::Ref<BonusChest> _currentChest;
};

}  // namespace game
