#include "game/arena/Map.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMesh.h"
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
std::string VectorText(engine::Vector3 v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", v.x, v.y, v.z);
    return buf;
}
}  // namespace

const std::vector<engine::Vector3>* Map::GetPath(engine::Vector3 agentPosition,
                                                 engine::Vector3 targetPosition) const {
    engine::NavMeshHit hit;
    if (!engine::NavMesh::SamplePosition(scene(), targetPosition, hit, 5.0f)) {
        engine::Log::Info("NO PATH FOUND FOR " + VectorText(targetPosition));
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
