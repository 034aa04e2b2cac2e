#include "game/core/AResourcesManager.h"

#include "engine/core/Log.h"
#include "game/sdk/BVConfig.h"
#include "game/sdk/BVManager.h"

namespace game {

void AResourcesManager::DebugLog(const std::string& message) const {
    BVManager* m = BVManager::instance();
    BVConfig* c = m ? m->bvConfig.get() : nullptr;
    if (c && (c->activeLogs & static_cast<int>(BVConfig::LogCategory::GUResourceLoad)))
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
