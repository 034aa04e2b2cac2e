#include "game/arena/ResourcesManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/arena/Map.h"
#include "game/core/DataManager.h"

namespace game {

LUMBER_COMPONENT(ResourcesManager);

void ResourcesManager::setMapLast(Map* m) {
    if (m != _mapLast.get()) _mapLastPath.clear();
    _mapLast = m;
}

void ResourcesManager::Awake() {
    AResourcesManager::Awake();
    setResourcesManager(this);
    // No editor keeps the count up to date: take it from the content.
    int found = GetCount(PATH_MAP, "Map*");
    if (found > 0) numberMaps = found;
}

int ResourcesManager::GetCount(const std::string& path, const std::string& exp) const {
    engine::Resources* r = scene().resources();
    if (!r) return 0;
    auto star = exp.find('*');
    std::string head = exp.substr(0, star), tail = star == std::string::npos ? "" : exp.substr(star + 1);
    // The count runs to the highest number present, so one missing file does not hide
    // the ones after it; the gaps are reported and skipped when a level lands on them.
    std::string folder = path.empty() || path.back() != '/' ? path : path.substr(0, path.size() - 1);
    int n = 0;
    for (const std::string& file : r->List(folder)) {
        std::string name = file.substr(file.find_last_of('/') + 1);
        if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
        if (digits.empty() || digits.size() > 6 || digits.find_first_not_of("0123456789") != std::string::npos ||
            (digits.size() > 1 && digits[0] == '0'))
            continue;
        n = std::max(n, std::stoi(digits) + 1);
    }
    for (int i = 0; i < n; ++i)
        if (!r->Exists(path + head + std::to_string(i) + tail))
            engine::Log::Error("ResourcesManager: " + path + head + std::to_string(i) + tail +
                               " is missing; levels that use it play another map");
    return n;
}

Map* ResourcesManager::GetMap() {
    if (Map* m = _mapLast.get(); m && m->object().scene().isAssetScene()) return m;
    // The last choice became a live map: the replay reads the same template again.
    if (!_mapLastPath.empty()) {
        if (Map* m = Load<Map>(_mapLastPath)) {
            _mapLast = m;
            return m;
        }
        _mapLastPath.clear();
    }
    int num = (dataManager() ? dataManager()->GetLevel() : DataManager::DEFAULT_LEVEL) - 1;
    if (num >= numberMaps && numberMaps > 0) num = scene().random().Range(ignoreFirstMapRandom, numberMaps);
    _mapLast = LoadMap(num, _mapLastPath);
    return _mapLast.get();
}

Map* ResourcesManager::InstantiateMap(engine::Transform* parent) {
    Map* proto = GetMap();
    if (!proto) return nullptr;
    engine::Resources* r = scene().resources();
    engine::SceneObject* live = nullptr;
    if (r && !_mapLastPath.empty() && r->LoadTemplate(_mapLastPath) == &proto->object())
        live = r->TakeTemplate(_mapLastPath, scene(), parent);
    else
        live = scene().Instantiate(proto->object(), parent);
    return live ? live->GetComponent<Map>() : nullptr;
}

Map* ResourcesManager::LoadMap(int num, std::string& loadedPath) {
    loadedPath.clear();
    if (numberMaps <= 0) {
        engine::Log::Error("ResourcesManager: no map template under " + PATH_MAP);
        return nullptr;
    }
    int index = ((num % numberMaps) + numberMaps) % numberMaps;
    // A broken or missing map is reported and the next one played, so one bad file
    // does not leave a level without a map.
    for (int tried = 0; tried < numberMaps; ++tried) {
        std::string path = PATH_MAP + "Map" + std::to_string((index + tried) % numberMaps);
        if (Map* m = Load<Map>(path)) {
            loadedPath = path;
            return m;
        }
        engine::Log::Error("ResourcesManager: map \"" + path + "\" could not be loaded" +
                           (tried + 1 < numberMaps ? "; trying the next one" : ""));
    }
    engine::Log::Error("ResourcesManager: no map under " + PATH_MAP + " could be loaded");
    return nullptr;
}

}  // namespace game
