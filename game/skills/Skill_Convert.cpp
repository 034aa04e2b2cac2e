/*
 * Recolours the planks around the racer in one pass during the start call, then stops. An overlap
 * query collects colliders, each is traced back to its plank and filtered, and each remaining
 * plank gets the owner's team, an effect and a push. A plank that already touches the racer is
 * then picked up on the spot. The two hit lists are members, so their storage is reused from one
 * use to the next.
 */
#include "game/skills/Skill_Convert.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/skills/SkillPlanks.h"

namespace game {

LUMBER_COMPONENT(Skill_Convert);

using engine::Vector3;

void Skill_Convert::Awake() {
    CooldownSkill::Awake();
    _hits.reserve(SkillPlanks::kOverlapHitsReserve);
    _touching.reserve(16);
}

void Skill_Convert::StartSkill() {
    CooldownSkill::StartSkill();
    SpawnVFXSkill();
    if (engine::Transform* owner = OwnerTransform()) {
        Vector3 at = owner->position();
        Team own = OwnerTeam();
        engine::Physics::OverlapSphere(scene(), at, radius, _hits);
        for (engine::Collider* hit : _hits) {
            BridgePlank* plank = hit ? SkillPlanks::PlankOf(*hit) : nullptr;
            // The sphere query also reports planks that only reach in with an edge, hence the
            // distance test on the centre. The team is read anew for each hit, so a plank met
            // again through a second collider is skipped once it has the owner's team.
            if (!plank || plank->IsPicked() || plank->team() == own || !SkillPlanks::Within(*plank, at, radius)) continue;
            ConvertPlank(*plank);
        }
    }
    Stop();
}

void Skill_Convert::SpawnVFXSkill() {
    engine::Transform* owner = OwnerTransform();
    if (!_vfxSkill || !owner) return;
    engine::SceneObject* fx = scene().pool().Spawn(*_vfxSkill, owner->position() + Vector3{0, 0.1f, 0},
                                                  _vfxSkill->transform().rotation(), nullptr);
    // The effect's scale follows the gameplay radius: 5 gives 2.5 on each axis.
    float s = radius * 0.5f;
    if (fx) fx->transform().setLocalScale({s, s, s});
}

void Skill_Convert::ConvertPlank(BridgePlank& plank) {
    if (TeamSetter* ts = plank.teamSetter()) ts->SetupTeam(OwnerTeam(), true);
    if (_vfxSkillConverted) {
        engine::Quaternion rot = _vfxSkill ? _vfxSkill->transform().rotation() : engine::Quaternion::identity();
        scene().pool().Spawn(*_vfxSkillConverted, plank.transform().position(), rot, MapTransform());
    }
    // Pushes along the plank's own up axis, so a tilted plank hops sideways as well.
    SkillPlanks::Push(plank, plank.transform().up() * 100.0f);
    TracePlank(plank, "convert");
    PickupIfTouching(plank);
}

void Skill_Convert::PickupIfTouching(BridgePlank& plank) {
    ISkillOwner* o = Owner();
    TeamPlayer* tp = o ? o->teamPlayer() : nullptr;
    engine::SphereCollider* pickup = plank.GetComponent<engine::SphereCollider>();
    if (!tp || !pickup || !pickup->enabled()) return;
    // Needs its own list: this runs inside StartSkill's loop over _hits, and refilling that one
    // would break the iteration.
    engine::Physics::OverlapSphere(scene(), pickup->worldCenter(), pickup->radius(), _touching, engine::Physics::kAllLayers,
                                   engine::QueryTriggers::Ignore);
    for (engine::Collider* c : _touching)
        if (c && &c->object() == &tp->object()) {
            // Returns after the first match, so a racer found through several colliders picks the
            // plank up once.
            plank.Pickup(*tp);
            return;
        }
}

}  // namespace game
