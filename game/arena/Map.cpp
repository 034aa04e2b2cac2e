#include "game/arena/Map.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/Bridge.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankSpawner.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"

namespace game {

LUMBER_COMPONENT(Map);

void Map::Awake() {
    BVBehaviour::Awake();
    _path.corners.reserve(256);  // the AI asks for paths every frame
    mapZones.clear();
    std::vector<MapZone*> zones;
    object().GetComponentsInChildren(zones, false);
    for (MapZone* z : zones) mapZones.emplace_back(z);
    FillPlankPool();
}

void Map::FillPlankPool() {
    // Every spawner's first plank, then one per bridge slot (each laid plank was spawned
    // somewhere), all of the template most spawners use, plus a margin.
    std::vector<PlankSpawner*> spawners;
    object().GetComponentsInChildren(spawners, true);
    std::vector<std::pair<const BridgePlank*, int>> counts;
    for (PlankSpawner* s : spawners) {
        const BridgePlank* proto = s->_plankTemplate.get();
        if (!proto) continue;
        auto it = std::find_if(counts.begin(), counts.end(), [&](auto& c) { return c.first == proto; });
        if (it == counts.end())
            counts.emplace_back(proto, 1);
        else
            ++it->second;
    }
    if (counts.empty()) return;
    std::vector<Bridge*> bridges;
    object().GetComponentsInChildren(bridges, true);
    int slots = 0;
    for (Bridge* b : bridges) slots += std::max(0, b->_length);
    auto main = std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; });
    int firstPlanks = 0;
    for (auto& c : counts) firstPlanks += c.second;
    // Only the spawners' first planks are made now (they spawn while the map wakes up); the
    // rest follow a few a frame, long before the first of them is needed.
    _plankPoolMain = main->first;
    _plankPoolFromFrame = time().frameCount() + 1;
    _plankPoolTarget = main->second + PlankPoolSize(firstPlanks, slots) - firstPlanks;
    engine::SceneObject* holder = scene().CreateObject("PlankPool", &transform());
    holder->SetActive(false);
    _plankPool.SetHolder(*holder);
    int total = _plankPoolTarget - main->second;
    for (auto& c : counts) total += c.second;
    _plankPool.SetMadeInPlace(true);  // until the map's first frame
    // Knocked-off and generated planks land under the map.
    transform().ReserveChildren(transform().children().size() + static_cast<std::size_t>(total));
}

void Map::Update() {
    // The rest of the pool, a few planks a frame: ready long before the first of them is needed.
    // From the second frame on: the first one belongs to loading.
    _plankPool.SetMadeInPlace(false);
    if (time().frameCount() <= _plankPoolFromFrame) return;
    if (_plankPoolPending) _plankPoolPending = _plankPool.FillPending(kPlankPoolFillPerFrame) > 0;
    if (!_plankPoolMain) return;
    const int made = _plankPool.TotalCount(*_plankPoolMain);
    if (made >= _plankPoolTarget) {
        _plankPool.ReadyReturns(*_plankPoolMain);
        _plankPoolMain = nullptr;
        return;
    }
    _plankPool.Grow(*_plankPoolMain, std::min(kPlankPoolFillPerFrame, _plankPoolTarget - made));
}

void Map::ReservePlanksLater(const BridgePlank& proto, int count) {
    _plankPool.ReserveLater(proto, count);
    _plankPoolPending = true;
}

MapZone* Map::GetZoneByNumber(int zoneNumber) const {
    for (auto& z : mapZones)
        if (z && z->zoneNumber == zoneNumber) return z.get();
    engine::Log::Error("Zone number " + std::to_string(zoneNumber) + " doesn't exist.");
    return nullptr;
}

const std::vector<engine::Vector3>* Map::GetPath(engine::Vector3 agentPosition,
                                                 engine::Vector3 targetPosition) const {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(scene(), targetPosition, hit, 5.0f)) {
        // Built on the stack: an AI asks for paths in steady race frames.
        char line[128];
        std::snprintf(line, sizeof line, "NO PATH FOUND FOR (%.2f, %.2f, %.2f)", targetPosition.x, targetPosition.y,
                      targetPosition.z);
        engine::Log::Info(line);
        return nullptr;
    }
    engine::NavMesh::CalculatePath(scene(), agentPosition, hit.position, _path);
    return &_path.corners;
}

engine::Vector3 Map::GetClosestPoint(engine::Vector3 position) const {
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(scene(), position, hit, 20.0f)) return hit.position;
    return position;
}

void Map::PlayMusic() const {
    if (BVManager* m = bvManager(); m && m->soundManager()) m->soundManager()->PlayMusic(music, 0.65f);
}

}  // namespace game
