#include "game/core/DataManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(DataManager);

void DataManager::Awake() {
    ADataManager::Awake();
    setDataManager(this);
}

int DataManager::GetSavedLevel() const {
    int level = GetInt(LEVEL, DEFAULT_LEVEL);
    if (level >= DEFAULT_LEVEL) return level;
    if (levelReported_) return DEFAULT_LEVEL;
    levelReported_ = true;
    engine::Log::Warning("DataManager: stored level " + std::to_string(level) + " is below " +
                         std::to_string(DEFAULT_LEVEL) + "; level " + std::to_string(DEFAULT_LEVEL) + " is used");
    return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
    int level = NextCount(GetLevel());
    if (playedLevel_ > 0) {
        playedLevel_ = level;
        if (level <= GetSavedLevel()) return level;
        playedLevel_ = 0;  // caught up with the saved progress: from here on they are one
    }
    SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    int level = std::max(DEFAULT_LEVEL, GetLevel() - 1);
    if (playedLevel_ > 0) {
        playedLevel_ = level;
        return level;
    }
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
