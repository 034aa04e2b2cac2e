/*
 * Reads the device id from the platform of the scene that holds the config component, and prefixes
 * configuration warnings before they reach the engine log.
 */
#include "game/sdk/BVConfig.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Platform.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(BVConfig);

std::string BVConfig::deviceKey() const {
    const engine::Platform* p = scene().platform();
    return p ? p->deviceUniqueIdentifier : std::string();
}

void BVConfig::LogWarning(std::string_view msg) { engine::Log::Warning("[Tessun][CONFIG]" + std::string(msg)); }

}  // namespace game
