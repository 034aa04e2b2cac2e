/*
 * Drives the racer forward for the length of the dash. The start takes the steering away, each
 * physics step while running adds velocity, and Stop hands the steering back. Stop therefore has
 * to be reached on each way out, including the destruction of the skill in mid-dash.
 */
#include "game/skills/Skill_Dash.h"

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/skills/ISkilledCharacterController.h"

namespace game {

LUMBER_COMPONENT(Skill_Dash);

using engine::Vector3;

void Skill_Dash::StartSkill() {
    DurationCooldownSkill::StartSkill();
    ISkillOwner* o = Owner();
    if (!o) return;
    if (ISkilledCharacterController* c = o->characterController()) c->setIsInputEnabled(false);
    // Kept because the trail spawns later, when the racer has already moved on from here.
    _posAtStart = o->gameObject().transform().position();
    // Real time: the trail shows even while an ad holds the game still.
    engine::Ref<Skill_Dash> self(this);
    // The skill can be unequipped during the delay, so the callback tests its Ref before using it.
    engine::Tweens::DelayedCall(scene(), 0.1f, [self] {
        if (self) self->SpawnVFX();
    });
}

void Skill_Dash::FixedUpdate() {
    if (!_isRunning) return;
    ISkillOwner* o = Owner();
    // The velocity lasts one frame, so it is added again on each step, along the direction the
    // racer faces at that moment.
    ISkilledCharacterController* c = o ? o->characterController() : nullptr;
    // A racer that may not move (dead, drowning) is not pushed on.
    if (c && c->canMove()) c->AddOneFrameVelocity(o->gameObject().transform().forward() * speed);
}

void Skill_Dash::SpawnVFX() {
    ISkillOwner* o = Owner();
    if (!vfxDash || !o) return;
    engine::SceneObject* fx = scene().pool().Spawn(*vfxDash, _posAtStart + Vector3{0, 1, 0},
                                                  o->gameObject().transform().rotation(), MapTransform());
    if (fx) fx->transform().setLocalScale({1.5f, 1.5f, 1.5f});
}

void Skill_Dash::OnDestroyNotQuitting() {
    DurationCooldownSkill::OnDestroyNotQuitting();
    if (_isRunning) Stop();
}

void Skill_Dash::Stop() {
    DurationCooldownSkill::Stop();
    ISkillOwner* o = Owner();
    if (!o) return;
    if (ISkilledCharacterController* c = o->characterController()) c->setIsInputEnabled(true);
    // Clears the speed the motor still carries, vertical part included, so the racer does not
    // slide on after the dash.
    if (engine::KinematicCharacterMotor* m = o->Motor()) m->setBaseVelocity(Vector3::zero());
}

}  // namespace game
