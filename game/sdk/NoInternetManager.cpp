/*
 * Keeps a no-network overlay in line with what the platform reports, and lets a retry button ask
 * for a fresh check.
 */
#include "game/sdk/NoInternetManager.h"

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"
#include "game/util/ExtensionMethodAnimation.h"
#include <nlohmann/json.hpp>

namespace game {

LUMBER_COMPONENT(NoInternetManager);

void NoInternetManager::Awake() {
    if (BVManager* m = bvManager()) m->setNoInternetManager(this);
    if (canvas) canvas->SetActive(false);
}

void NoInternetManager::Start() {
    if (bRetry)
        bRetry->onClick.Add(this, [this] {
            if (engine::Platform* p = scene().platform()) p->RecheckNetwork();
            CheckInternet();
        });
}

void NoInternetManager::CheckInternet() {
    engine::Platform* p = scene().platform();
    // Without a platform the network counts as reachable.
    bool reachable = !p || p->IsNetworkReachable();
    // Equal values mean the overlay is wrong: active while reachable, or hidden while not. The
    // fade and the trace therefore run only on a change.
    if (canvas && canvas->activeSelf() == reachable) {
        canvas->SetActive(!reachable);
        if (!reachable && iBackground) ExtensionMethodAnimation::SetActiveFadeImage(*iBackground, true);
        engine::Trace::Emit("no_internet", {{"shown", !reachable}});
    }
}

}  // namespace game
