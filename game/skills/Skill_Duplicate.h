#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/skills/CooldownSkill.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class BridgePlank;
class TeamPlayer;

/// Makes `multiplier` copies of every free plank of the owner's colour within `radius`;
/// the copies lie in the owner's current zone. Copies of one use are not copied again.
class Skill_Duplicate : public CooldownSkill {
public:
    int multiplier = 1;
    float radius = 4;
    engine::Ref<engine::SceneObject> vfxSkill;
    engine::Ref<engine::SceneObject> vfxPlankDuplicated;

    void StartSkill() override;
    void SpawnVFXSkill();
    void DuplicatePlank(BridgePlank& plankToDuplicate);
    void SpawnVFXPlankAppear(engine::Vector3 pos);

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("multiplier", &Skill_Duplicate::multiplier);
        r.Field("radius", &Skill_Duplicate::radius);
        r.Field("vfxSkill", &Skill_Duplicate::vfxSkill);
        r.Field("vfxPlankDuplicated", &Skill_Duplicate::vfxPlankDuplicated);
    }

private:
    engine::Ref<TeamPlayer> _teamPlayer;
    std::vector<engine::Collider*> _hits;
    std::vector<engine::Ref<BridgePlank>> _originals;
};

}  // namespace game
