#include "game/skills/CooldownComponent.h"

#include <algorithm>

namespace game {

float CooldownComponent::GetRatio(float now) const {
    // A zero cooldown is always over.
    if (cooldownTime <= 0) return 1;
    return std::clamp((now - _lastUsedTime) / cooldownTime, 0.0f, 1.0f);
}

}  // namespace game
