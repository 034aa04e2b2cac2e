#include "game/sdk/BVBootstrapper.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/sdk/BVManager.h"

namespace game {

BVManager* BVBootstrapper::ExecuteBVManager(engine::Scene& scene) {
    if (BVManager* m = BVManager::instance()) return m;
    engine::Resources* r = scene.resources();
    BVManager* proto = r ? r->Load<BVManager>("BVManager") : nullptr;
    if (!proto) {
        engine::Log::Error("BVManager template missing: the SDK layer is off");
        return nullptr;
    }
    return scene.Instantiate(*proto);
}

}  // namespace game
