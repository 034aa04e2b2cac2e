/*
 * Keeps the level played in this session apart from the stored one. While _playedLevel is above 0,
 * NextLevel and PrevLevel move it and leave LEVEL alone; otherwise they write LEVEL. Quit and
 * pause both fire _onSave, so listeners can store what they hold.
 */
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
    if (_levelReported) return DEFAULT_LEVEL;
    // Set from a const method (hence mutable), so repeated reads warn once per object.
    _levelReported = true;
    engine::Log::Warning("DataManager: stored level " + std::to_string(level) + " is below " +
                         std::to_string(DEFAULT_LEVEL) + "; level " + std::to_string(DEFAULT_LEVEL) + " is used");
    return DEFAULT_LEVEL;
}

int DataManager::NextLevel() {
    int level = NextCount(GetLevel());
    if (_playedLevel > 0) {
        _playedLevel = level;
        // With 5 saved and 3 played, results up to 5 only move _playedLevel; a result of 6 clears
        // it and is stored.
        if (level <= GetSavedLevel()) return level;
        _playedLevel = 0;  // caught up with the saved progress: from here on they are one
    }
    SetInt(LEVEL, level);
    return level;
}

int DataManager::PrevLevel() {
    int level = std::max(DEFAULT_LEVEL, GetLevel() - 1);
    if (_playedLevel > 0) {
        _playedLevel = level;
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
    // Listeners run before this method raises isQuitting.
    _onSave.Invoke();
    isQuitting = true;
}

void DataManager::OnApplicationPause(bool paused) {
    if (paused) _onSave.Invoke();
}

}  // namespace game
