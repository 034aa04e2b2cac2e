#include "game/skills/Skill_Jump.h"

#include <algorithm>

#include "engine/core/ObjectPool.h"
#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/skills/ISkilledCharacterController.h"
#include "game/skills/SkillPlanks.h"

namespace game {

LUMBER_COMPONENT(Skill_Jump);

using engine::Vector3;

namespace {
float SegmentDistance(Vector3 p, Vector3 a, Vector3 b) {
    Vector3 ab = b - a;
    float len2 = ab.sqrMagnitude();
    float t = len2 > 1e-8f ? std::clamp(Vector3::Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).magnitude();
}
}  // namespace

void Skill_Jump::Start() {
    if (ISkillOwner* o = Owner()) _ownerCapsule = o->gameObject().GetComponent<engine::CapsuleCollider>();
    _hits.reserve(SkillPlanks::kOverlapHitsReserve);
}

bool Skill_Jump::IsStartConditionValid() { return CooldownSkill::IsStartConditionValid() && !_isRunning; }

void Skill_Jump::StartSkill() {
    CooldownSkill::StartSkill();
    ISkillOwner* o = Owner();
    engine::KinematicCharacterMotor* motor = o ? o->Motor() : nullptr;
    ISkilledCharacterController* c = o ? o->characterController() : nullptr;
    if (!motor || !c) return;
    SpawnDust();
    // An AI racer walks by its physics body: its motor flies it for the jump only.
    if (!motor->enabled()) c->EnablePhysics(true);
    motor->SetPositionAndRotation(transform().position(), transform().rotation(), true);
    c->SetCurrentGravity(jumpForce);
    motor->ForceUnground(0.1f);
    if (engine::Animator* a = o->animator()) a->SetTrigger("Jump");
    _teamPlayer = o->teamPlayer();
    _isRunning = true;
}

void Skill_Jump::FixedUpdate() {
    if (!_isRunning) return;
    ISkillOwner* o = Owner();
    engine::KinematicCharacterMotor* motor = o ? o->Motor() : nullptr;
    if (!motor) {
        Stop();
        return;
    }
    // A report from before take-off does not count: the motor is still ungrounding.
    if (motor->groundingStatus().isStableOnGround && !motor->MustUnground()) {
        SpawnDust();
        Stop();
    }
    TryPickupCollidedPlank();
}

void Skill_Jump::SpawnDust() {
    engine::Transform* owner = OwnerTransform();
    if (vfxJump && owner)
        scene().pool().Spawn(*vfxJump, owner->position() + engine::Vector3{0, 0.1f, 0}, vfxJump->transform().rotation(),
                            MapTransform());
}

void Skill_Jump::TryPickupCollidedPlank() {
    ISkillOwner* o = Owner();
    engine::KinematicCharacterMotor* motor = o ? o->Motor() : nullptr;
    TeamPlayer* jumper = _teamPlayer.get();
    if (!motor || !jumper) return;
    engine::CapsuleCollider* cap = _ownerCapsule.get();
    float r = cap ? cap->radius() : motor->capsuleRadius();
    float h = cap ? cap->height() : motor->capsuleHeight();
    Vector3 p = motor->transientPosition();
    Vector3 u = motor->characterUp();
    Vector3 a = p + u * r, b = p + u * (h - r);
    engine::Physics::OverlapCapsule(scene(), a, b, r, _hits);
    Team own = jumper->team();
    for (engine::Collider* hit : _hits) {
        if (!hit) continue;
        if (BridgePlank* plank = SkillPlanks::PlankOf(*hit)) {
            // Bridge planks stay where they are: only free ones are taken off the ground.
            if (!plank->IsPicked()) Take(*plank, *jumper);
            continue;
        }
        // A carried plank has no live collider: the rival's stack is searched instead.
        TeamPlayer* rival = hit->object().GetComponent<TeamPlayer>();
        if (!rival || rival == jumper || rival->team() == own || !rival->stack) continue;
        PlankStack& stack = *rival->stack;
        for (int i = stack.Count() - 1; i >= 0; --i) {
            BridgePlank* carried = stack.planks()[static_cast<std::size_t>(i)].get();
            if (!carried || carried->team() == own) continue;
            if (SegmentDistance(carried->transform().position(), a, b) > r + carriedPlankReach) continue;
            stack.RemovePlankAt(i);
            carried->SetTeam(own);
            carried->Pickup(*jumper);
            TracePlank(*carried, "steal");
        }
    }
}

void Skill_Jump::Take(BridgePlank& plank, TeamPlayer& jumper) {
    bool recolour = plank.team() != jumper.team();
    plank.SetTeam(jumper.team());
    plank.Pickup(jumper);
    TracePlank(plank, recolour ? "convert" : "take");
}

void Skill_Jump::OnDestroyNotQuitting() {
    CooldownSkill::OnDestroyNotQuitting();
    if (_isRunning) Stop();
}

void Skill_Jump::Stop() {
    CooldownSkill::Stop();
    _isRunning = false;
    ISkillOwner* o = Owner();
    if (!o || OwnerIsUserRacer()) return;
    if (ISkilledCharacterController* c = o->characterController()) c->EnablePhysics(false);
}

}  // namespace game
