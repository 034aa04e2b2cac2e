/*
 * Adds a timed run to a cooldown skill: StartSkill resets the timer, Update advances it, and its
 * completion event reaches OnDurationEnd through the listener added in Awake.
 */
#include "game/skills/DurationCooldownSkill.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(DurationCooldownSkill);

void DurationCooldownSkill::Awake() {
    CooldownSkill::Awake();
    _durationEndListener = _durationTimer.OnComplete.Add([this] { OnDurationEnd(); });
    // Idle until the first start.
    _durationTimer.ForceComplete_NoEvent();
}

void DurationCooldownSkill::Update() {
    // Stop only clears the flag, so this check is what freezes the timer.
    if (!_isRunning || _durationTimer.IsComplete()) return;
    _durationTimer.Update(scene().time().deltaTime());
}

void DurationCooldownSkill::OnDestroy() {
    CooldownSkill::OnDestroy();
    // The listener captures this, so it is removed with the component.
    _durationTimer.OnComplete.Remove(_durationEndListener);
}

void DurationCooldownSkill::StartSkill() {
    CooldownSkill::StartSkill();
    _isRunning = true;
    _durationTimer.Reset();
}

void DurationCooldownSkill::Stop() {
    Skill::Stop();
    _isRunning = false;
}

}  // namespace game
