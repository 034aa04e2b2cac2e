/*
 * Picks the store behind the accessors: the scene's preferences, else one built on first need and
 * kept.
 */
#include "game/core/ADataManager.h"

#include "engine/core/Scene.h"

namespace game {

engine::Preferences& ADataManager::prefs() const {
    if (engine::Preferences* p = scene().preferences()) return *p;
    if (!_fallback) _fallback = std::make_unique<engine::Preferences>(std::filesystem::path());
    return *_fallback;
}

}  // namespace game
