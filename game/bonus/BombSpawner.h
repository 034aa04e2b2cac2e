#pragma once
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace game {

class Bomb;

/// A bomb spawn point: makes a bomb `spawnDelay` seconds (game time) after it first
/// runs, and again that long after each of its bombs explodes.
class BombSpawner : public BVBehaviour {
public:
    engine::Ref<Bomb> bombTemplate;
    float spawnDelay = 2;

    /// The last bomb made (none once it is gone).
    Bomb* currentBomb() const { return _currentBomb.get(); }

    /// Schedules Spawn after `spawnDelay` seconds.
    void StartSpawn();
    /// Makes one bomb 0.5 above the spawn point, under the map, growing to full size.
    void Spawn();

    void Start() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("bombTemplate", &BombSpawner::bombTemplate);
        r.Field("spawnDelay", &BombSpawner::spawnDelay);
    }

private:
    engine::Ref<Bomb> _currentBomb;
};

}  // namespace game
