#include "game/skills/CooldownComponent.h"

#include <algorithm>

namespace game {

float CooldownComponent::GetRatio(double now) const {
    // A zero cooldown is always over.
    if (cooldownTime <= 0) return 1;
    return static_cast<float>(std::clamp((now - _lastUsedTime) / cooldownTime, 0.0, 1.0));
}

}  // namespace game
