#pragma once
#include "engine/core/Event.h"
#include "game/core/ADataManager.h"

namespace game {

/// The game's saved progress: level (1-based), player name, chosen character and
/// character unlock flags.
class DataManager : public ADataManager {
public:
    static inline const std::string PSEUDO = "PSEUDO";
    static inline const std::string LEVEL = "LEVEL";
    static inline const std::string NUMCHARACTER = "NUMCHARACTER";
    static constexpr int DEFAULT_LEVEL = 1;

    DataManager() : ADataManager("", 1) {}

    engine::Action& onSave() { return onSave_; }

    /// The stored level; a stored level below 1 is reported and read as DEFAULT_LEVEL.
    int GetLevel() const;
    int NextLevel();
    int PrevLevel();
    std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
    void SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
    int GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
    void SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
    void UnlockNumCharacter(int num) { SetInt(NUMCHARACTER + std::to_string(num), 1); }
    /// Character 0 is always unlocked (and written again on every query).
    bool IsUnlockNumCharacter(int num);
    void Save() { onSave_.Invoke(); }

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Action onSave_;

private:
    mutable bool levelReported_ = false;
};

}  // namespace game
