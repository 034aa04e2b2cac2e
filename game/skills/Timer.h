#pragma once
#include "engine/core/Event.h"

namespace game {

/// A count-up timer that its owner advances by hand. Complete once `currentTimer` reaches
/// `duration`; `OnComplete` fires on the step that gets it there.
struct Timer {
    engine::Action OnComplete;
    /// Seconds to run (set by the template).
    float duration = 0;
    /// Seconds elapsed.
    float currentTimer = 0;

    bool IsComplete() const { return duration <= currentTimer; }
    void SetDuration(float newDuration) { duration = newDuration; }
    /// Adds `deltaTime` and fires OnComplete when that completes the timer; nothing once complete.
    void Update(float deltaTime);
    /// Runs again from 0.
    void Reset() { currentTimer = 0; }
    /// Completes at once, without OnComplete.
    void ForceComplete_NoEvent() { currentTimer = duration; }
    /// Adds `deltaTime` with no test and no callback.
    void IncrementTimer(float deltaTime) { currentTimer += deltaTime; }

    template <class R>
    static void Reflect(R& r) {
        r.Field("duration", &Timer::duration);
        r.Field("currentTimer", &Timer::currentTimer);
    }
};

}  // namespace game
