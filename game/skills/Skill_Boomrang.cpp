/*
 * Spawns a pooled projectile in front of the racer and sends it off along the racer's forward
 * direction. The skill stops in the same call, so from then on the projectile moves by itself.
 */
#include "game/skills/Skill_Boomrang.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/skills/Boomrang.h"

namespace game {

LUMBER_COMPONENT(Skill_Boomrang);

using engine::Vector3;

void Skill_Boomrang::StartSkill() {
    CooldownSkill::StartSkill();
    LaunchBoomrang();
    Stop();
}

void Skill_Boomrang::LaunchBoomrang() {
    engine::Transform* c = OwnerTransform();
    if (!c || !boomrangTemplate) return;
    Vector3 fwd = c->forward();
    // A racer at (2, 0, 3) facing +Z spawns it at (2, 1, 4).
    Boomrang* b = scene().pool().Spawn(*boomrangTemplate, c->position() + Vector3{0, 1, 0} + fwd,
                                       boomrangTemplate->transform().rotation(), MapTransform());
    if (!b) return;
    b->transform().setRotation(engine::Quaternion::LookRotation(fwd, Vector3::up()));
    b->Launch(*c, fwd);
    b->SetTeam(OwnerTeam());
    _lastThrown = b;
}

}  // namespace game
