#include "game/core/ADataManager.h"

#include "engine/core/Scene.h"

namespace game {

engine::Preferences& ADataManager::prefs() const {
    if (engine::Preferences* p = scene().preferences()) return *p;
    if (!fallback_) fallback_ = std::make_unique<engine::Preferences>(std::filesystem::path());
    return *fallback_;
}

}  // namespace game
