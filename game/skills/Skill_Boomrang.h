#pragma once
#include "engine/core/Object.h"
#include "game/skills/CooldownSkill.h"

namespace game {

class Boomrang;

/// Throws a boomerang straight ahead of the racer, one metre up and one ahead; the
/// projectile lives on in the level after the skill has stopped.
class Skill_Boomrang : public CooldownSkill {
public:
    engine::Ref<Boomrang> boomrangTemplate;

    void StartSkill() override;
    void LaunchBoomrang();
    /// The projectile of the last throw, while it flies.
    Boomrang* lastThrown() const { return _lastThrown.get(); }

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("boomrangTemplate", &Skill_Boomrang::boomrangTemplate);
    }

private:
    engine::Ref<Boomrang> _lastThrown;
};

}  // namespace game
