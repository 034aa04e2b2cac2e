#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/skills/CooldownSkill.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

/// One wave: free planks of the owner's colour within `radiusEffect` are pulled in, the
/// other teams' pushed away, each by one force of `force`.
class Skill_PushPull : public CooldownSkill {
public:
    float radiusEffect = 3.5f;
    float force = 5;
    engine::Ref<engine::SceneObject> vfxSkill;

    void StartSkill() override;
    void SpawnVFXSkill();

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("radiusEffect", &Skill_PushPull::radiusEffect);
        r.Field("force", &Skill_PushPull::force);
        r.Field("vfxSkill", &Skill_PushPull::vfxSkill);
    }

private:
    std::vector<engine::Collider*> _hits;
};

}  // namespace game
