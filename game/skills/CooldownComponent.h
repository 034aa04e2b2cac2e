#pragma once

namespace game {

/// A skill's cooldown: ready again `cooldownTime` seconds of game time after its last use.
/// A record owned by its skill; `now` is always the scene's game time. Times compare to a
/// microsecond, so clock rounding never holds a skill back by a frame.
struct CooldownComponent {
    /// Seconds between two uses (set by the skill template).
    float cooldownTime = 0;
    /// Game time of the last use; 0 until the first.
    double _lastUsedTime = 0;

    CooldownComponent() = default;
    explicit CooldownComponent(float cooldown) : cooldownTime(cooldown) {}

    /// True while less than `cooldownTime` has passed since the last use.
    bool IsOnCooldown(double now) const { return now - _lastUsedTime < cooldownTime - kTolerance; }
    /// The cooldown starts at `now`.
    void MarkAsUsed(double now) { _lastUsedTime = now; }
    /// Progress of the cooldown, 0 just after use to 1 once it is over.
    float GetRatio(double now) const;

    static constexpr double kTolerance = 1e-6;

    template <class R>
    static void Reflect(R& r) {
        r.Field("cooldownTime", &CooldownComponent::cooldownTime);
        r.Field("_lastUsedTime", &CooldownComponent::_lastUsedTime);
    }
};

}  // namespace game
