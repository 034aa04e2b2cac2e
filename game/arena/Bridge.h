#pragma once
#include <vector>

#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class BridgePlank;
class TeamSetter;

/// A lane of `_length` slots of one team between two zones. A racer of the team walking
/// into the unbuilt part lays its top plank into the next slot; the trigger then moves
/// back by half a slot. A full bridge shows confetti.
class Bridge : public BVBehaviour {
public:
    int _length = 0;
    int _width = 0;
    float _plankSteps = 2.5f;
    engine::Ref<engine::Transform> _collider;
    engine::Ref<engine::ParticleSystem> _leftConfettiVFX;
    engine::Ref<engine::ParticleSystem> _rightConfettiVFX;
    engine::Ref<TeamSetter> _teamSetter;
    engine::Ref<engine::SceneObject> _teamBarrier;

    Team team() const;
    bool IsFull() const { return static_cast<int>(_planksOnBridge.size()) >= _length; }
    int plankCount() const { return static_cast<int>(_planksOnBridge.size()); }
    void AddPlankToBridge(BridgePlank* plank, bool isPlayer);
    void RescaleTrigger();
    void SetBarrierLayer();

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_length", &Bridge::_length);
        r.Field("_width", &Bridge::_width);
        r.Field("_plankSteps", &Bridge::_plankSteps);
        r.Field("_collider", &Bridge::_collider);
        r.Field("_leftConfettiVFX", &Bridge::_leftConfettiVFX);
        r.Field("_rightConfettiVFX", &Bridge::_rightConfettiVFX);
        r.Field("_teamSetter", &Bridge::_teamSetter);
        r.Field("_teamBarrier", &Bridge::_teamBarrier);
    }

private:
    std::vector<engine::Ref<BridgePlank>> _planksOnBridge;
};

/// Relays contacts of a bridge's trigger child to the bridge above it.
class BridgeTrigger : public BVBehaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace game
