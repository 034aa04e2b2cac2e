#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/core/BVBehaviour.h"
#include "game/core/Game.h"

namespace game {

class AIPlayer;
class SkillManager;
class StateController;

/// Makes an AI racer use its skills: every `_minDelay` to `_maxDelay` seconds of game
/// time it picks slot 0 or 1 at random and tries that skill, but only while the racer is
/// searching for planks. A refused start (cooldown, condition, empty slot) wastes the
/// attempt. The attempts end for good once the racer's state controller has stopped.
class AISkillUser : public BVBehaviour {
public:
    /// Shortest and longest wait between two attempts, in seconds (set per racer template).
    float _minDelay = 0;
    float _maxDelay = 0;
    /// The racer's AIPlayer, found on creation.
    engine::Ref<AIPlayer> _AIPlayer;
    /// Whose state gates the attempts and whose skills are tried; the AIPlayer's unless
    /// set (the autopilot lends the user's racer its own brain).
    engine::Ref<StateController> _stateController;
    engine::Ref<SkillManager> _skillManager;
    /// When not empty, an attempt on slot i taps the on-screen button named `_buttons[i]`
    /// instead of starting the skill directly, as a player's thumb would.
    std::vector<std::string> _buttons;

    /// Attempts made on each slot so far (whatever their outcome), and those that started a skill.
    int attempts(int slot) const { return slot >= 0 && slot < 2 ? _attempts[static_cast<std::size_t>(slot)] : 0; }
    int starts() const { return _starts; }

    /// State-change listener: the first Playing starts the attempts.
    void StartUsingSkillOnPlay(Game::States state);
    /// The attempts: a wait, an attempt, a new wait... until the controller stops.
    engine::Routine StartUsingSkill();
    /// One attempt on slot `index`, only while the racer is searching for planks.
    void UseSkill(int index);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_minDelay", &AISkillUser::_minDelay).Field("_maxDelay", &AISkillUser::_maxDelay);
    }

private:
    StateController* controller() const;
    SkillManager* skills() const;

    engine::Ref<Game> _listenedGame;
    engine::ListenerId _stateListener = 0;
    bool _started = false;
    std::array<int, 2> _attempts{};
    int _starts = 0;
};

}  // namespace game
