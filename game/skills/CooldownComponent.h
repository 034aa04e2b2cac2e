#pragma once

namespace game {

/// A skill's cooldown: ready again `cooldownTime` seconds of game time after its last use.
/// A record owned by its skill; `now` is always the scene's game time.
struct CooldownComponent {
    /// Seconds between two uses (set by the skill template).
    float cooldownTime = 0;
    /// Game time of the last use; 0 until the first.
    float _lastUsedTime = 0;

    CooldownComponent() = default;
    explicit CooldownComponent(float cooldown) : cooldownTime(cooldown) {}

    /// True while less than `cooldownTime` has passed since the last use.
    bool IsOnCooldown(float now) const { return now - _lastUsedTime < cooldownTime; }
    /// The cooldown starts at `now`.
    void MarkAsUsed(float now) { _lastUsedTime = now; }
    /// Progress of the cooldown, 0 just after use to 1 once it is over.
    float GetRatio(float now) const;

    template <class R>
    static void Reflect(R& r) {
        r.Field("cooldownTime", &CooldownComponent::cooldownTime);
        r.Field("_lastUsedTime", &CooldownComponent::_lastUsedTime);
    }
};

}  // namespace game
