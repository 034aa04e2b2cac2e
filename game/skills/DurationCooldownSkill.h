#pragma once
#include "engine/core/Event.h"
#include "game/skills/CooldownSkill.h"
#include "game/skills/Timer.h"

namespace game {

/// A cooldown skill that runs for `_durationTimer.duration` seconds of game time after a
/// start. The timer advances in Update while running; when it completes OnDurationEnd is
/// called once. Stop leaves the timer as it is; the next start resets it.
/// A duration of 0 or less never completes: the skill stays running.
/// Subclasses that override Update, Awake or OnDestroy call the base first.
class DurationCooldownSkill : public CooldownSkill {
public:
    Timer _durationTimer;

    bool IsRunning() const { return _isRunning; }

    /// Called when the duration is over; empty here (running skills stop themselves in it).
    virtual void OnDurationEnd() {}

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void StartSkill() override;
    void Stop() override;

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("_durationTimer", &DurationCooldownSkill::_durationTimer);
    }

protected:
    bool _isRunning = false;

private:
    engine::ListenerId _durationEndListener = 0;
};

}  // namespace game
