/*
 * Copies the owner's planks around the racer during the start call, then stops. It works in two
 * passes: the first filters the overlap hits into a list of originals, the second spawns the
 * copies, registers each with the player's current zone and shows an effect. The player is looked
 * up once per start and shared with the copying step through a member, so DuplicatePlank relies on
 * StartSkill having run.
 */
#include "game/skills/Skill_Duplicate.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankPool.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/TeamPlayer.h"
#include "game/core/Game.h"
#include "game/skills/SkillPlanks.h"

namespace game {

LUMBER_COMPONENT(Skill_Duplicate);

using engine::Vector3;

void Skill_Duplicate::Awake() {
    CooldownSkill::Awake();
    _hits.reserve(SkillPlanks::kOverlapHitsReserve);
    _originals.reserve(32);
}

void Skill_Duplicate::StartSkill() {
    CooldownSkill::StartSkill();
    ISkillOwner* o = Owner();
    _teamPlayer = o ? o->teamPlayer() : nullptr;
    SpawnVFXSkill();
    if (engine::Transform* owner = OwnerTransform()) {
        Vector3 at = owner->position();
        Team own = OwnerTeam();
        // The planks are chosen before the first copy exists.
        engine::Physics::OverlapSphere(scene(), at, radius, _hits);
        _originals.clear();
        for (engine::Collider* hit : _hits) {
            BridgePlank* plank = hit ? SkillPlanks::PlankOf(*hit) : nullptr;
            // Picked planks and other teams' planks are left out. The distance test on the centre
            // drops planks that only reach into the sphere with an edge.
            if (!plank || plank->IsPicked() || plank->team() != own || !SkillPlanks::Within(*plank, at, radius)) continue;
            _originals.emplace_back(plank);
        }
        // Three originals with a multiplier of 2 give six copies; 0 or less gives none. The Ref is
        // tested before each copy, so an original that disappears meanwhile ends its own loop.
        for (auto& plank : _originals)
            for (int i = 0; i < multiplier && plank; ++i) DuplicatePlank(*plank);
        // Lets go of the planks between uses, while the vector keeps its capacity for the next
        // one.
        _originals.clear();
    }
    Stop();
}

void Skill_Duplicate::SpawnVFXSkill() {
    engine::Transform* owner = OwnerTransform();
    if (!vfxSkill || !owner) return;
    engine::SceneObject* fx = scene().pool().Spawn(*vfxSkill, owner->position() + Vector3{0, 0.1f, 0},
                                                  vfxSkill->transform().rotation(), nullptr);
    // Scales the effect with the copy radius: 4 gives 2 on each axis.
    float s = radius * 0.5f;
    if (fx) fx->transform().setLocalScale({s, s, s});
}

void Skill_Duplicate::DuplicatePlank(BridgePlank& plankToDuplicate) {
    // A pooled plank is a copy of its template painted in the original's team; any other
    // plank is copied as it stands.
    const Vector3 at = plankToDuplicate.transform().position() + Vector3{0, 0.2f, 0};
    BridgePlank* copy = nullptr;
    if (const BridgePlank* proto = plankToDuplicate.poolTemplate()) {
        copy = PlankPool::Spawn(scene(), *proto, at, engine::Quaternion::identity(), MapTransform());
        // The copy comes from the template, so the original's team has to be set on it explicitly.
        if (copy) copy->SetTeam(plankToDuplicate.team());
    } else {
        copy = scene().Instantiate(plankToDuplicate, at, engine::Quaternion::identity(), MapTransform());
    }
    if (!copy) return;
    TeamPlayer* tp = _teamPlayer.get();
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    MapZone* current = tp ? tp->currentMapZone() : nullptr;
    // The zone is looked up on the current map by the number of the player's zone. Without a game,
    // map, player or zone the copy still stays in the level, just not added to a zone's list.
    if (MapZone* z = map && current ? map->GetZoneByNumber(current->zoneNumber) : nullptr)
        z->AddPlankToList(copy, z->zoneNumber);
    TracePlank(*copy, "copy");
    // Uses the copy's position, so the effect shows where the new plank is and not at the
    // original, 0.2 lower.
    SpawnVFXPlankAppear(copy->transform().position());
}

void Skill_Duplicate::SpawnVFXPlankAppear(Vector3 pos) {
    if (vfxPlankDuplicated) scene().pool().Spawn(*vfxPlankDuplicated, pos, vfxPlankDuplicated->transform().rotation(), nullptr);
}

}  // namespace game
