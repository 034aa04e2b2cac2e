#pragma once
#include "engine/core/Object.h"
#include "game/skills/CooldownSkill.h"

namespace engine {
class SceneObject;
}

namespace game {

class PlankGenerator;

/// Builds a plank generator of the owner's team 2 m in front of the racer, always facing
/// the same world direction; it grows out of the ground. Needs stable ground under the
/// user's racer; an AI racer with its motor off counts as standing.
class Skill_BuildGenerator : public CooldownSkill {
public:
    engine::Ref<PlankGenerator> _buildingTemplate;
    engine::Ref<engine::SceneObject> _vfxBuildAppear;

    bool IsStartConditionValid() override;
    void StartSkill() override;
    /// The generator built by the last start, or none.
    PlankGenerator* lastBuilding() const { return _lastBuilding.get(); }
    void InstantiateBuilding();
    void SpawnSpawnVFX(PlankGenerator& generator);
    void AnimateGeneratorSpawn(PlankGenerator& generator);

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("_buildingTemplate", &Skill_BuildGenerator::_buildingTemplate);
        r.Field("_vfxBuildAppear", &Skill_BuildGenerator::_vfxBuildAppear);
    }

private:
    engine::Ref<PlankGenerator> _lastBuilding;
};

}  // namespace game
