#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "engine/nav/NavMesh.h"
#include "game/arena/PlankPool.h"
#include "game/core/BVBehaviour.h"

namespace game {

class MapZone;

/// Root of a level's map: its zones, its music and the navigation queries of the AI.
class Map : public BVBehaviour {
public:
    /// Name of the map's music clip.
    std::string music;
    std::vector<engine::Ref<MapZone>> mapZones;

    /// The first zone with that number; logs and returns none when there is none.
    MapZone* GetZoneByNumber(int zoneNumber) const;
    /// Path corners from the agent to the walkable point nearest the target (start first);
    /// null, with a log line, when the target is far from any walkable ground. The corners
    /// live in the map's reused buffer and hold until the next call (AI queries every frame).
    const std::vector<engine::Vector3>* GetPath(engine::Vector3 agentPosition,
                                                engine::Vector3 targetPosition) const;
    /// Nearest walkable point within 20 units, or `position` itself.
    engine::Vector3 GetClosestPoint(engine::Vector3 position) const;
    void PlayMusic() const;
    /// Idle planks for the spawns of this map's race, filled over its first frames.
    PlankPool& plankPool() { return _plankPool; }
    /// At least `count` idle planks of `proto` from the next frames on (made a few a frame
    /// with the rest of the pool, so that the frame asking does not pay for them).
    void ReservePlanksLater(const BridgePlank& proto, int count);
    /// Planks kept beyond the spawners' and the bridges' needs, for the ones on stacks and
    /// knocked off (a sunk plank comes back): a share of those needs plus a margin. The
    /// largest map's races peak at about 80 beyond them.
    static constexpr int kPlankPoolMargin = 24;
    static constexpr int kPlankPoolShareDivisor = 4;
    /// Pooled planks made per frame from the map's second frame on, beyond the spawners'
    /// first planks made at load: copying the rest while loading would be a good part of
    /// the start-up.
    static constexpr int kPlankPoolFillPerFrame = 8;
    /// Planks a map with `spawners` first planks and `slots` bridge slots keeps.
    static constexpr int PlankPoolSize(int spawners, int slots) {
        return spawners + slots + (spawners + slots) / kPlankPoolShareDivisor + kPlankPoolMargin;
    }

    void Awake() override;
    void Update() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("music", &Map::music);
    }

private:
    void FillPlankPool();

    mutable engine::NavMeshPath _path;
    PlankPool _plankPool;
    const BridgePlank* _plankPoolMain = nullptr;  // the template most spawners use
    int _plankPoolTarget = 0;                      // its planks once the first frames are over
    long _plankPoolFromFrame = 0;                  // the frame after the map's first
    bool _plankPoolPending = false;                // ReservePlanksLater copies still to make
};

}  // namespace game
