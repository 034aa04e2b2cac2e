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

    engine::Action& onSave() { return _onSave; }

    /// The level being played: the one chosen for this session (PlayLevel) or else the
    /// saved one.
    int GetLevel() const { return _playedLevel > 0 ? _playedLevel : GetSavedLevel(); }
    /// The saved progress, whatever this session plays; a stored level below 1 is
    /// reported and read as DEFAULT_LEVEL.
    int GetSavedLevel() const;
    /// Plays `level` in this session without touching the saved progress (the command
    /// line's --level). A win moves on to the next level and saves it only when that
    /// is beyond the saved one, so a replay never lowers the progress.
    void PlayLevel(int level) { _playedLevel = level > 0 ? level : 0; }
    int NextLevel();
    int PrevLevel();
    std::string GetPseudo() const { return GetString(PSEUDO, "Player"); }
    void SetPseudo(const std::string& pseudo) { SetString(PSEUDO, pseudo); }
    int GetNumCharacter() const { return GetInt(NUMCHARACTER, -1); }
    void SetNumCharacter(int num) { SetInt(NUMCHARACTER, num); }
    void UnlockNumCharacter(int num) { SetInt(NUMCHARACTER + std::to_string(num), 1); }
    /// Character 0 is always unlocked (and written again on every query).
    bool IsUnlockNumCharacter(int num);
    void Save() { _onSave.Invoke(); }

    void Awake() override;
    void OnApplicationQuit() override;
    void OnApplicationPause(bool paused) override;

private:
    engine::Action _onSave;
    int _playedLevel = 0;  // 0: play the saved level
    mutable bool _levelReported = false;
};

}  // namespace game
