/*
 * Declares the timed plank maker: its tuning values are filled through Reflect, and Update does
 * nothing but drive the timer that leads to spawning.
 */
#pragma once
#include <vector>

#include "game/core/BVBehaviour.h"

namespace game {

class BridgePlank;
class TeamSetter;

/// A small building that pops out planks of its team every `_timeToSpawn` seconds until
/// it has made `_maxStackSize`, then shrinks away.
class PlankGenerator : public BVBehaviour {
public:
    // Limits the planks made over the building's whole life, not those lying about at one time.
    int _maxStackSize = 10;
    float _timeToSpawn = 3;
    float _spawnUpForce = 0;
    float _spawnSidesForce = 0;
    engine::Ref<BridgePlank> _templatePlank;
    // Optional; without it planks appear at the generator's own position.
    engine::Ref<engine::SceneObject> _plankSpawnPos;

    TeamSetter* teamSetter() const { return _teamSetter.get(); }
    const std::vector<engine::Ref<BridgePlank>>& planksGenerated() const { return _listPlanksGenerated; }

    void SpawnPlank();
    void PlankSpawnAnimation(BridgePlank& plank);
    void CheckDestroy();
    void OnTimerReachDuration();
    void UpdateTimerSpawnPlank();

    void Awake() override;
    void Update() override { UpdateTimerSpawnPlank(); }

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_maxStackSize", &PlankGenerator::_maxStackSize);
        r.Field("_timeToSpawn", &PlankGenerator::_timeToSpawn);
        r.Field("_spawnUpForce", &PlankGenerator::_spawnUpForce);
        r.Field("_spawnSidesForce", &PlankGenerator::_spawnSidesForce);
        r.Field("_templatePlank", &PlankGenerator::_templatePlank);
        r.Field("_plankSpawnPos", &PlankGenerator::_plankSpawnPos);
    }

private:
    // Grows with each spawn and is never trimmed, so its size is the number made; entries may read
    // as none once their plank is destroyed.
    std::vector<engine::Ref<BridgePlank>> _listPlanksGenerated;
    engine::Ref<TeamSetter> _teamSetter;
    // Seconds since the last time the interval ran out.
    float _currentTimer = 0;
};

}  // namespace game
