/*
 * Runs one loop of random waits and skill attempts. Start launches the loop at once if the game is
 * already Playing, otherwise on the state change to Playing, and `_started` keeps a second loop
 * from being launched. Each attempt asks controller() and skills(), which prefer the refs set on
 * this component and fall back to those of the AIPlayer found in Awake.
 */
#include "game/ai/AISkillUser.h"

#include "engine/core/Scene.h"
#include "engine/input/InputSystem.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/ai/AIPlayer.h"
#include "game/ai/StateController.h"
#include "game/skills/SkillManager.h"

namespace game {

LUMBER_COMPONENT(AISkillUser);

void AISkillUser::Awake() {
    BVBehaviour::Awake();
    _AIPlayer = GetComponent<AIPlayer>();
}

void AISkillUser::Start() {
    Game* g = game();
    if (!g) return;
    if (g->state() == Game::States::Playing) {
        _started = true;
        StartRoutine(StartUsingSkill());
        return;
    }
    _listenedGame = g;
    _stateListener = g->onStateChange().Add(this, [this](Game::States s) { StartUsingSkillOnPlay(s); });
}

void AISkillUser::OnDestroy() {
    BVBehaviour::OnDestroy();
    if (Game* g = _listenedGame.get()) g->onStateChange().Remove(_stateListener);
}

void AISkillUser::StartUsingSkillOnPlay(Game::States state) {
    if (state != Game::States::Playing || _started) return;
    if (Game* g = _listenedGame.get()) g->onStateChange().Remove(_stateListener);
    _started = true;
    StartRoutine(StartUsingSkill());
}

StateController* AISkillUser::controller() const {
    if (StateController* c = _stateController.get()) return c;
    AIPlayer* ai = _AIPlayer.get();
    return ai ? ai->AIStateController.get() : nullptr;
}

SkillManager* AISkillUser::skills() const {
    if (SkillManager* m = _skillManager.get()) return m;
    AIPlayer* ai = _AIPlayer.get();
    return ai ? ai->skillManager() : nullptr;
}

engine::Routine AISkillUser::StartUsingSkill() {
    for (;;) {
        co_await engine::WaitForSeconds{scene().random().Range(_minDelay, _maxDelay)};
        StateController* c = controller();
        // Asked after the wait, so a racer stopped meanwhile makes no further attempt. A missing
        // controller does not end the loop; UseSkill just skips that round.
        if (c && c->isStopped) co_return;
        UseSkill(scene().random().Range(0, 2));
    }
}

void AISkillUser::UseSkill(int index) {
    StateController* c = controller();
    // States are members of the controller, so comparing addresses tells which one is current.
    if (!c || c->currentState != &c->searchingForPlankState) return;
    if (_buttons.empty()) {
        SkillManager* m = skills();
        if (!m) return;
        // Counted before the outcome is known. The mask keeps the index inside the two counters: 0
        // and 1 stay as they are, 3 would land on 1.
        ++_attempts[static_cast<std::size_t>(index & 1)];
        if (m->TryStartSkill(index)) ++_starts;
        return;
    }
    ++_attempts[static_cast<std::size_t>(index & 1)];
    if (index < static_cast<int>(_buttons.size()))
        engine::InputSystem::Of(scene()).PressButton(scene(), _buttons[static_cast<std::size_t>(index)]);
}

}  // namespace game
