#pragma once
#include "engine/math/Vector3.h"
#include "game/core/BVBehaviour.h"

namespace game {

class TeamPlayer;

/// Something water can kill. A killed racer loses its planks and is put back into its
/// zone two seconds later.
class Killable : public BVBehaviour {
public:
    bool _destroyOnKill = false;
    bool _isPlayer = false;

    virtual void OnKill();
    /// A walkable point near a random spot of the owner's current zone.
    engine::Vector3 GetRandomPositionOnMapZone();
    TeamPlayer* playerOwner() const { return _playerOwner.get(); }

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_destroyOnKill", &Killable::_destroyOnKill);
        r.Field("_isPlayer", &Killable::_isPlayer);
    }

private:
    engine::Ref<TeamPlayer> _playerOwner;
};

}  // namespace game
