#include "game/arena/Map.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/MapZone.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/SoundManager.h"

namespace game {

LUMBER_COMPONENT(Map);

void Map::Awake() {
    BVBehaviour::Awake();
    mapZones.clear();
    std::vector<MapZone*> zones;
    object().GetComponentsInChildren(zones, false);
    for (MapZone* z : zones) mapZones.emplace_back(z);
}

MapZone* Map::GetZoneByNumber(int zoneNumber) const {
    for (auto& z : mapZones)
        if (z && z->zoneNumber == zoneNumber) return z.get();
    engine::Log::Error("Zone number " + std::to_string(zoneNumber) + " doesn't exist.");
    return nullptr;
}

namespace {
[[maybe_unused]] std::string VectorText(engine::Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

std::optional<std::vector<engine::Vector3>> Map::GetPath(engine::Vector3 agentPosition,
                                                         engine::Vector3 targetPosition) const {
    // NAVMESH-PENDING: straight line until the navigation mesh lands.
    return std::vector<engine::Vector3>{agentPosition, targetPosition};
}

engine::Vector3 Map::GetClosestPoint(engine::Vector3 position) const { return position; }

void Map::PlayMusic() const {
    if (BVManager* m = bvManager(); m && m->soundManager()) m->soundManager()->PlayMusic(music, 0.65f);
}

}  // namespace game
