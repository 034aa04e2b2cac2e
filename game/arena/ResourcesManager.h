#pragma once
#include <string>

#include "game/core/AResourcesManager.h"

namespace game {

class Map;

/// Chooses the map template of the current level: levels 1..n use Maps/Map0..Map(n-1) in
/// order; later levels get a random one from ignoreFirstMapRandom on, kept until a win.
class ResourcesManager : public AResourcesManager {
public:
    static inline const std::string PATH_MAP = "Maps/";

    /// Lowest template index a random choice may return.
    int ignoreFirstMapRandom = 0;
    /// Number of consecutively numbered templates Maps/Map0..; counted at start-up.
    int numberMaps = 0;

    Map* mapLast() const { return _mapLast.get(); }
    void setMapLast(Map* m);

    /// The template for the current level.
    Map* GetMap();
    /// The current level's map, live under `parent`. The template's prototype itself
    /// becomes the map (no copy is built); a replay reads the same template again.
    Map* InstantiateMap(engine::Transform* parent);
    /// Consecutive templates matching `exp` ("Map*") in the folder, from 0.
    int GetCount(const std::string& path, const std::string& exp) const;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        AResourcesManager::Reflect(r);
        r.Field("ignoreFirstMapRandom", &ResourcesManager::ignoreFirstMapRandom);
        r.Field("numberMaps", &ResourcesManager::numberMaps);
    }

private:
    Map* LoadMap(int num, std::string& path);

    engine::Ref<Map> _mapLast;
    /// Template of _mapLast, kept after its prototype became a live map.
    std::string _mapLastPath;
};

}  // namespace game
