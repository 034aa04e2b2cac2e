#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"

namespace game {

class TeamSetter;
class TeamPlayer;
class PlankStack;
class MapZone;

/// The game's one resource: a plank of a team colour. It lies in a zone, is picked up by a
/// racer of its team on contact, rides on a stack, may be knocked off, and ends in a bridge.
class BridgePlank : public BVBehaviour {
public:
    /// Raised by every plank on its first frame with its zone number (-1 without a zone).
    static engine::Event<BridgePlank*, int>& OnSpawned();

    engine::Action onPicked;
    engine::Action onPlacedIntoBridge;

    bool IsPicked() const { return _isPicked; }
    engine::Rigidbody* rigidbody() const { return _rigidbody.get(); }
    Team team() const;
    TeamSetter* teamSetter() const { return _teamSetter.get(); }

    void SetTeam(Team newTeam);
    void Pickup(TeamPlayer& player);
    /// Straight onto a stack, with a positional "Pop" for every racer.
    void Pickup(PlankStack& plankStack);
    void SetAsPickable(bool pickable);
    void EnablePhysic(bool enable);
    void EnableCollider(bool enable);
    /// Solid on layer 0 (racers collide) or layer 6 (racers pass through).
    void EnablePlayerCollision(bool enable);
    void SetRandomVisual();
    /// Back to the state a fresh copy of `proto` has, for a plank reused from a pool: not
    /// picked, pickable, physics and solid layer as in the template, no zone, no tweens,
    /// no listeners, the template's scale. Its team and place are the spawner's to set.
    void ResetFrom(const BridgePlank& proto);
    /// Back in its pool, under a new identity (handles to the plank read as none): listeners
    /// dropped and its own parts taken again.
    void Retired();
    /// The template a pooled plank was made from (none for a plain copy).
    const BridgePlank* poolTemplate() const { return _poolTemplate; }

    engine::Ref<MapZone> mapZone;
    std::vector<engine::Ref<engine::Transform>> _visuals;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_visuals", &BridgePlank::_visuals);
    }

private:
    void TakeOff();
    void TakeParts();
    bool _isPicked = false;
    engine::Ref<engine::BoxCollider> _boxCollider;
    engine::Ref<engine::SphereCollider> _sphereCollider;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<TeamSetter> _teamSetter;
    const BridgePlank* _poolTemplate = nullptr;
    friend class PlankPool;
};

}  // namespace game
