/*
 * Chooses the map template for the current level and keeps it, so repeated GetMap calls give the
 * same map until setMapLast changes it. Awake counts the templates, because the choice depends on
 * numberMaps.
 */
#include "game/core/ResourcesManager.h"

#include "engine/core/Log.h"
#include "game/arena/Map.h"
#include "game/core/DataManager.h"

namespace game {

LUMBER_COMPONENT(ResourcesManager);

void ResourcesManager::setMapLast(Map* m) { _mapLast = m; }

void ResourcesManager::Awake() {
    AResourcesManager::Awake();
    setResourcesManager(this);
    // No editor keeps the count up to date: take it from the content.
    int found = GetCount(PATH_MAP, "Map*");
    // A count of 0 leaves numberMaps as it was.
    if (found > 0) numberMaps = found;
}

// Puts 0, 1, 2 and so on in place of the star and stops at the first gap: Map0, Map1 and Map3
// count as 2.
int ResourcesManager::GetCount(const std::string& path, const std::string& exp) const {
    engine::Resources* r = scene().resources();
    if (!r) return 0;
    auto star = exp.find('*');
    std::string head = exp.substr(0, star), tail = star == std::string::npos ? "" : exp.substr(star + 1);
    int n = 0;
    while (r->Exists(path + head + std::to_string(n) + tail)) ++n;
    return n;
}

Map* ResourcesManager::GetMap() {
    if (Map* m = _mapLast.get()) return m;
    int num = (dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
    // Levels start at 1 and templates at 0: with 10 maps, level 10 takes Map9 and level 11 draws
    // one at random.
    if (num >= numberMaps && numberMaps > 0) num = scene().random().Range(ignoreFirstMapRandom, numberMaps);
    _mapLast = _GetMap(num);
    return _mapLast.get();
}

Map* ResourcesManager::_GetMap(int num) {
    if (numberMaps <= 0) {
        engine::Log::Error("ResourcesManager: no map template under " + PATH_MAP);
        return nullptr;
    }
    // The second modulo keeps negative numbers in range: -1 with 10 maps gives 9.
    int index = ((num % numberMaps) + numberMaps) % numberMaps;
    return Load<Map>(PATH_MAP + "Map" + std::to_string(index));
}

}  // namespace game
