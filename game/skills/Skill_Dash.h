#pragma once
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/skills/DurationCooldownSkill.h"

namespace engine {
class SceneObject;
}

namespace game {

/// A burst of speed straight ahead: for the duration, steering is off and every physics
/// step adds forward × `speed` to the owner's velocity (the AI's controller ignores it),
/// unless the racer may not move.
/// The trail appears 0.1 s of real time after the start, where the dash began.
class Skill_Dash : public DurationCooldownSkill {
public:
    float speed = 20;
    /// Trail effect, shown at the start position.
    engine::Ref<engine::SceneObject> vfxDash;

    void StartSkill() override;
    void Stop() override;
    void OnDurationEnd() override { Stop(); }
    void FixedUpdate() override;
    /// Unequipped mid-dash: the racer gets its steering back.
    void OnDestroyNotQuitting() override;
    void SpawnVFX();

    template <class R>
    static void Reflect(R& r) {
        DurationCooldownSkill::Reflect(r);
        r.Field("speed", &Skill_Dash::speed);
        r.Field("vfxDash", &Skill_Dash::vfxDash);
    }

private:
    engine::Vector3 _posAtStart;
};

}  // namespace game
