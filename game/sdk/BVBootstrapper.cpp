/*
 * Provides the SDK root on demand. ExecuteBVManager returns the live root if there is one, and
 * otherwise gets one from the "BVManager" template or from a root assembled in code. A usable
 * template is taken over as the root itself where possible. In the remaining cases a prototype is
 * instantiated into the scene, so the object returned is not the prototype.
 */
#include "game/sdk/BVBootstrapper.h"

#include "engine/content/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/sdk/AbTestingManager.h"
#include "game/sdk/AnalyticsManager.h"
#include "game/sdk/BVDataManager.h"
#include "game/sdk/BVManager.h"
#include "game/sdk/GdprManager.h"
#include "game/sdk/I18nManager.h"
#include "game/sdk/MmpManager.h"
#include "game/sdk/NoInternetManager.h"
#include "game/sdk/PushNotificationManager.h"
#include "game/sdk/RateManager.h"
#include "game/sdk/SoundManager.h"
#include "game/sdk/VibrationManager.h"

namespace game {

engine::SceneObject* BVBootstrapper::BuildDefaultRoot(engine::Scene& assets) {
    engine::SceneObject* root = assets.CreateObject("BVManager");
    BVManager* m = root->AddComponent<BVManager>();
    root->AddComponent<BVDataManager>();
    root->AddComponent<MmpManager>();
    root->AddComponent<AnalyticsManager>();
    root->AddComponent<AbTestingManager>();
    root->AddComponent<GdprManager>();
    root->AddComponent<I18nManager>();
    root->AddComponent<RateManager>();
    root->AddComponent<PushNotificationManager>();
    NoInternetManager* ni = root->AddComponent<NoInternetManager>();
    root->AddComponent<VibrationManager>();
    root->AddComponent<SoundManager>();
    // No template content fills these two references here, so they are wired by hand. Both objects
    // are children of the root and are copied along with it.
    m->bvConfig = assets.CreateObject("Config", &root->transform())->AddComponent<BVConfig>();
    ni->canvas = assets.CreateObject("NoInternetCanvas", &root->transform());
    return root;
}

BVManager* BVBootstrapper::ExecuteBVManager(engine::Scene& scene) {
    if (BVManager* m = BVManager::instance()) return m;
    engine::Resources* r = scene.resources();
    engine::SceneObject* proto = r ? r->LoadTemplate("BVManager") : nullptr;
    // A template that loads but has no BVManager component counts as unusable too, because the
    // final lookup would then find nothing to return.
    if (!proto || !proto->GetComponent<BVManager>()) {
        engine::Log::Error("[Tessun] BVManager template unusable: starting with the built-in defaults");
        // Both statics outlive the call, so the fallback prototype is reused by later calls. The
        // private scene serves only when the game scene has no resources.
        static engine::Scene fallbackAssets(true);
        static engine::Ref<engine::SceneObject> fallback;
        if (!fallback) fallback = BuildDefaultRoot(r ? r->assetScene() : fallbackAssets);
        proto = fallback.get();
    } else if (engine::SceneObject* taken = r->TakeTemplate("BVManager", scene)) {
        // One SDK root a run: the prototype itself becomes it, with no copy built.
        return taken->GetComponent<BVManager>();
    }
    // Reached with the fallback prototype, or with a good template that TakeTemplate did not hand
    // over.
    engine::SceneObject* o = scene.Instantiate(*proto);
    return o->GetComponent<BVManager>();
}

}  // namespace game
