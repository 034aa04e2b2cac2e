#include "game/skills/Skill_Magnet.h"

#include <algorithm>

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/physics/Physics.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/skills/SkillPlanks.h"

namespace game {

LUMBER_COMPONENT(Skill_Magnet);

using engine::Vector3;

void Skill_Magnet::Awake() {
    DurationCooldownSkill::Awake();
    _hits.reserve(SkillPlanks::kOverlapHitsReserve);
    _traced.reserve(64);
}

bool Skill_Magnet::IsStartConditionValid() { return CooldownSkill::IsStartConditionValid() && !_isRunning; }

void Skill_Magnet::StartSkill() {
    DurationCooldownSkill::StartSkill();
    _traced.clear();
    SpawnVFXSkill();
}

void Skill_Magnet::SpawnVFXSkill() {
    engine::Transform* owner = OwnerTransform();
    if (!_vfxMagnet || !owner) return;
    engine::SceneObject* fx = scene().pool().Spawn(*_vfxMagnet, owner->position() + Vector3{0, 0.05f, 0},
                                                  _vfxMagnet->transform().rotation(), owner);
    if (!fx) return;
    fx->transform().setLocalScale(fx->transform().localScale() * radius);
    _vfxMagnetInstance = fx;
}

void Skill_Magnet::FixedUpdate() {
    if (!_isRunning) return;
    engine::Transform* owner = OwnerTransform();
    if (!owner) return;
    Vector3 at = owner->position();
    engine::Physics::OverlapSphere(scene(), at, radius, _hits);
    for (engine::Collider* hit : _hits) {
        BridgePlank* plank = hit ? SkillPlanks::PlankOf(*hit) : nullptr;
        if (!plank || plank->IsPicked() || !SkillPlanks::Within(*plank, at, radius)) continue;
        Vector3 d = SkillPlanks::Direction(at, plank->transform().position());
        SkillPlanks::Push(*plank, -d * force);
        if (_traced.size() < _traced.capacity() && std::find(_traced.begin(), _traced.end(), plank) == _traced.end()) {
            _traced.push_back(plank);
            TracePlank(*plank, "attract");
        }
    }
}

void Skill_Magnet::OnDestroyNotQuitting() {
    DurationCooldownSkill::OnDestroyNotQuitting();
    if (_isRunning) Stop();
}

void Skill_Magnet::Stop() {
    DurationCooldownSkill::Stop();
    if (engine::SceneObject* fx = _vfxMagnetInstance.get()) scene().Destroy(fx);
    _vfxMagnetInstance = nullptr;
}

}  // namespace game
