#include "game/core/DataManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(DataManager);

void DataManager::Awake() {
    ADataManager::Awake();
    setDataManager(this);
}

int DataManager::GetLevel() const {
    int level = GetInt(LEVEL, DEFAULT_LEVEL);
    if (level >= DEFAULT_LEVEL) return level;
    if (levelReported_) return DEFAULT_LEVEL;
    levelReported_ = true;
    engine::Log::Warning("DataManager: stored level " + std::to_string(level) + " is below " +
                         std::to_string(DEFAULT_LEVEL) + "; level " + std::to_string(DEFAULT_LEVEL) + " is used");
    return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
    // Saturates: a win at the last representable level keeps it rather than wrapping.
    int current = GetLevel();
    int level = current == std::numeric_limits<int>::max() ? current : current + 1;
    SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    int level = std::max(DEFAULT_LEVEL, GetLevel() - 1);
    SetInt(LEVEL, level);
    return level;
}

bool DataManager::IsUnlockNumCharacter(int num) {
    UnlockNumCharacter(0);
    return GetInt(NUMCHARACTER + std::to_string(num), 0) == 1;
}

void DataManager::OnApplicationQuit() {
    onSave_.Invoke();
    isQuitting = true;
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused) onSave_.Invoke();
}

}  // namespace game
