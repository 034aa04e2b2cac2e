#include "game/skills/Skill_PushPull.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/skills/SkillPlanks.h"

namespace game {

LUMBER_COMPONENT(Skill_PushPull);

using engine::Vector3;

void Skill_PushPull::Awake() {
    CooldownSkill::Awake();
    _hits.reserve(SkillPlanks::kOverlapHitsReserve);
}

void Skill_PushPull::StartSkill() {
    CooldownSkill::StartSkill();
    if (engine::Transform* owner = OwnerTransform()) {
        Vector3 at = owner->position();
        Team own = OwnerTeam();
        engine::Physics::OverlapSphere(scene(), at, radiusEffect, _hits);
        for (engine::Collider* hit : _hits) {
            BridgePlank* plank = hit ? SkillPlanks::PlankOf(*hit) : nullptr;
            if (!plank || plank->IsPicked() || !SkillPlanks::Within(*plank, at, radiusEffect)) continue;
            Vector3 d = SkillPlanks::Direction(at, plank->transform().position());
            if (d == Vector3::zero()) continue;
            bool pull = plank->team() == own;
            SkillPlanks::Push(*plank, pull ? -d * force : d * force);
            TracePlank(*plank, pull ? "pull" : "push");
        }
        SpawnVFXSkill();
    }
    Stop();
}

void Skill_PushPull::SpawnVFXSkill() {
    engine::Transform* owner = OwnerTransform();
    if (!vfxSkill || !owner) return;
    engine::SceneObject* fx = scene().pool().Spawn(*vfxSkill, owner->position(), vfxSkill->transform().rotation(), nullptr);
    float s = radiusEffect * 0.5f + 0.5f;
    if (fx) fx->transform().setLocalScale({s, s, s});
}

}  // namespace game
