/*
 * Binds the cooldown record to the scene's game clock: TryStart asks the check, then StartSkill
 * marks the time.
 */
#include "game/skills/CooldownSkill.h"

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace game {

LUMBER_COMPONENT(CooldownSkill);

bool CooldownSkill::IsOnCooldown() const { return cooldown.IsOnCooldown(scene().time().timeAsDouble()); }

float CooldownSkill::GetCooldownRatio() const { return cooldown.GetRatio(scene().time().timeAsDouble()); }

bool CooldownSkill::IsStartConditionValid() { return !IsOnCooldown(); }

// A direct call skips the check and restarts a running cooldown.
void CooldownSkill::StartSkill() {
    Skill::StartSkill();
    cooldown.MarkAsUsed(scene().time().timeAsDouble());
}

}  // namespace game
