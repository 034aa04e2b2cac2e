#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/skills/CooldownSkill.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class BridgePlank;

/// Turns every free plank of another team within `radius` into the owner's colour; each
/// converted plank hops.
class Skill_Convert : public CooldownSkill {
public:
    float radius = 5;
    engine::Ref<engine::SceneObject> _vfxSkill;
    engine::Ref<engine::SceneObject> _vfxSkillConverted;

    void StartSkill() override;
    void SpawnVFXSkill();
    void ConvertPlank(BridgePlank& plank);

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("radius", &Skill_Convert::radius);
        r.Field("_vfxSkill", &Skill_Convert::_vfxSkill);
        r.Field("_vfxSkillConverted", &Skill_Convert::_vfxSkillConverted);
    }

private:
    /// A converted plank already touching its new owner is collected at once (no new
    /// contact would tell it).
    void PickupIfTouching(BridgePlank& plank);

    std::vector<engine::Collider*> _hits;
    std::vector<engine::Collider*> _touching;
};

}  // namespace game
