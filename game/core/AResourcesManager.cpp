#include "game/core/AResourcesManager.h"

#include "engine/core/Log.h"
#include "game/core/ISdkCalls.h"
#include "game/core/Installed.h"

namespace game {

void AResourcesManager::DebugLog(const std::string& message) const {
    const ISdkCalls* sdk = Installed<ISdkCalls>();
    if (sdk && sdk->LogsResourceLoads())
        engine::Log::Info("[Tessun - Ressource Loader] " + message);
}

void AResourcesManager::UnloadUnusedAssets() {
    _needUnload = true;
    _requestFrame = scene().time().frameCount();
}

void AResourcesManager::Update() {
    // Objects destroyed this frame are only gone at its end: unload in a later frame.
    if (!_needUnload || scene().time().frameCount() <= _requestFrame) return;
    _needUnload = false;
    if (engine::Resources* r = scene().resources()) r->UnloadUnused();
}

}  // namespace game
