/*
 * Places a generator in front of the racer, gives it the racer's team and plays its appearance.
 * The start check looks at the motor's grounding, with a looser rule for AI racers. Everything
 * happens inside the start call, and the skill stops right after; only the scale tween runs on.
 */
#include "game/skills/Skill_BuildGenerator.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/arena/PlankGenerator.h"
#include "game/arena/TeamSetter.h"

namespace game {

LUMBER_COMPONENT(Skill_BuildGenerator);

using engine::Vector3;

bool Skill_BuildGenerator::IsStartConditionValid() {
    if (!CooldownSkill::IsStartConditionValid()) return false;
    ISkillOwner* o = Owner();
    engine::KinematicCharacterMotor* motor = o ? o->Motor() : nullptr;
    bool grounded = motor && motor->groundingStatus().isStableOnGround;
    if (OwnerIsUserRacer()) return grounded;
    // For an AI racer, a missing or disabled motor gives no grounding to judge by, so it does not
    // block the start. For the user's racer a missing motor means not grounded, and the start is
    // refused.
    return !motor || !motor->enabled() || grounded;
}

void Skill_BuildGenerator::StartSkill() {
    CooldownSkill::StartSkill();
    InstantiateBuilding();
    Stop();
}

void Skill_BuildGenerator::InstantiateBuilding() {
    ISkillOwner* o = Owner();
    if (!o || !_buildingTemplate) return;
    engine::Transform& owner = o->gameObject().transform();
    PlankGenerator* g = scene().Instantiate(*_buildingTemplate, owner.position() + owner.forward() * 2.0f,
                                            engine::Quaternion::Euler(0, -90, 0), MapTransform());
    if (!g) return;
    _lastBuilding = g;
    ITeamEntity* entity = o->gameObject().GetComponent<ITeamEntity>();
    TeamSetter* ownerTeam = entity ? entity->teamSetter() : nullptr;
    // The team set on the owner's own object comes first; OwnerTeam is the fallback when that
    // object has no team entity or setter.
    if (TeamSetter* ts = g->teamSetter()) ts->SetupTeam(ownerTeam ? ownerTeam->team() : OwnerTeam(), false);
    SpawnSpawnVFX(*g);
    AnimateGeneratorSpawn(*g);
}

void Skill_BuildGenerator::SpawnSpawnVFX(PlankGenerator& generator) {
    if (!_vfxBuildAppear) return;
    engine::SceneObject* fx = scene().pool().Spawn(*_vfxBuildAppear, generator.transform().position(),
                                                  engine::Quaternion::identity(), MapTransform());
    if (fx) fx->transform().setLocalScale(fx->transform().localScale() * 2.0f);
}

void Skill_BuildGenerator::AnimateGeneratorSpawn(PlankGenerator& generator) {
    // Starts flat, with height 0 and 0.8 of the full width, and reaches full size in 0.35 s.
    // OutBack overshoots a little before it settles at 1.
    generator.transform().setLocalScale({0.8f, 0, 0.8f});
    engine::Tweens::Scale(generator.transform(), Vector3::one(), 0.35f).SetEase(engine::Ease::OutBack);
}

}  // namespace game
