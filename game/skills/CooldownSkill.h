#pragma once
#include "game/skills/CooldownComponent.h"
#include "game/skills/ICooldownable.h"
#include "game/skills/Skill.h"

namespace game {

/// A skill that may start again only once its cooldown is over. The cooldown starts when
/// the skill starts, whatever the game state.
class CooldownSkill : public Skill, public ICooldownable {
public:
    CooldownComponent cooldown;

    CooldownComponent& Cooldown() override { return cooldown; }

    /// Cooldown state at the scene's current game time.
    bool IsOnCooldown() const;
    float GetCooldownRatio() const;

    /// Ready exactly `cooldownTime` seconds after the last use.
    bool IsStartConditionValid() override;
    /// Base start (sound and line while Playing), then the cooldown starts now.
    void StartSkill() override;

    template <class R>
    static void Reflect(R& r) {
        Skill::Reflect(r);
        r.Field("cooldown", &CooldownSkill::cooldown);
    }
};

}  // namespace game
