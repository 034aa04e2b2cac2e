#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

class Killable;

/// A water volume: whatever Killable touches it gets a splash and is killed.
class KillZone : public BVBehaviour {
public:
    engine::Ref<engine::SceneObject> _onCollisionVFX;

    void KillKillable(Killable& killable);

    void OnCollisionEnter(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_onCollisionVFX", &KillZone::_onCollisionVFX);
    }
};

}  // namespace game
