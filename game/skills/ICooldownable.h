#pragma once

namespace game {

struct CooldownComponent;

/// Something with a cooldown (skills, for the buttons' fill).
class ICooldownable {
public:
    virtual ~ICooldownable() = default;
    virtual CooldownComponent& Cooldown() = 0;
};

}  // namespace game
