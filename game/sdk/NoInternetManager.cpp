#include "game/sdk/NoInternetManager.h"

#include "engine/app/Platform.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/sdk/BVManager.h"

namespace game {

LUMBER_COMPONENT(NoInternetManager);

void NoInternetManager::Awake() {
    if (BVManager* m = bvManager()) m->setNoInternetManager(this);
    if (canvas) canvas->SetActive(false);
}

void NoInternetManager::CheckInternet() {
    const engine::Platform* p = scene().platform();
    bool reachable = !p || p->networkReachable;
    if (canvas && canvas->activeSelf() == reachable) canvas->SetActive(!reachable);
}

}  // namespace game
