#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/skills/DurationCooldownSkill.h"

namespace engine {
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class BridgePlank;

/// For its duration, pulls every free plank within `radius` towards the owner, whatever
/// its colour; carried and laid planks are left alone. Its aura follows the owner.
class Skill_Magnet : public DurationCooldownSkill {
public:
    engine::Ref<engine::SceneObject> _vfxMagnet;
    float radius = 6;
    float force = 12;

    bool IsStartConditionValid() override;
    void StartSkill() override;
    void Stop() override;
    void OnDurationEnd() override { Stop(); }
    void FixedUpdate() override;
    void SpawnVFXSkill();
    engine::SceneObject* vfxInstance() const { return _vfxMagnetInstance.get(); }

    void Awake() override;
    /// Unequipped while running: the aura goes with it.
    void OnDestroyNotQuitting() override;

    template <class R>
    static void Reflect(R& r) {
        DurationCooldownSkill::Reflect(r);
        r.Field("_vfxMagnet", &Skill_Magnet::_vfxMagnet);
        r.Field("radius", &Skill_Magnet::radius);
        r.Field("force", &Skill_Magnet::force);
    }

private:
    engine::Ref<engine::SceneObject> _vfxMagnetInstance;
    std::vector<engine::Collider*> _hits;
    /// Planks pulled during this run, each traced once.
    std::vector<const BridgePlank*> _traced;
};

}  // namespace game
