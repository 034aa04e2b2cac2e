#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "engine/physics/BoxCollider.h"
#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"

namespace game {

class Bridge;
class PlankSpawner;
class BridgePlank;
class TeamPlayer;

/// One numbered area of a map: its bridges and spawners, the free planks lying in it,
/// and the trigger that makes it a racer's zone (or ends the race in the win zone).
class MapZone : public BVBehaviour {
public:
    int zoneNumber = 0;
    bool isWinZone = false;
    std::vector<engine::Ref<BridgePlank>> planks;

    float zoneWidth() const;
    float zoneDepth() const;
    engine::Vector3 zoneCenter() const;
    engine::Vector3 GetRandomPositionInMapZone();

    /// Takes the plank when `mapZoneNumber` is this zone's number.
    void AddPlankToList(BridgePlank* plank, int mapZoneNumber);
    void AddPlankToList(BridgePlank* plank) { AddPlankToList(plank, zoneNumber); }
    void RemovePlankToList(BridgePlank* plank);
    std::vector<Bridge*> GetBridgesByTeam(Team team) const;
    void ApplyZone(TeamPlayer& player);

    const std::vector<engine::Ref<Bridge>>& bridges() const { return _bridges; }
    const std::vector<engine::Ref<PlankSpawner>>& plankSpawners() const { return _plankSpawners; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("zoneNumber", &MapZone::zoneNumber);
        r.Field("isWinZone", &MapZone::isWinZone);
    }

private:
    struct PlankListeners {
        engine::Ref<BridgePlank> plank;
        engine::ListenerId picked = 0, placed = 0;
    };
    std::vector<engine::Ref<Bridge>> _bridges;
    std::vector<engine::Ref<PlankSpawner>> _plankSpawners;
    std::vector<PlankListeners> _listeners;
    engine::Ref<engine::BoxCollider> _boxCollider;
};

}  // namespace game
