#pragma once
#include "game/core/BVBehaviour.h"

namespace game {

class BridgePlank;
class Killable;

/// A water volume: whatever Killable touches it gets a splash and is killed. A loose plank
/// that falls in (pushed or pulled by a skill) sinks: it leaves its zone and spawner as if
/// taken, so no racer walks into the water after it.
class KillZone : public BVBehaviour {
public:
    engine::Ref<engine::SceneObject> _onCollisionVFX;

    void KillKillable(Killable& killable);
    void SinkPlank(BridgePlank& plank);

    void OnCollisionEnter(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_onCollisionVFX", &KillZone::_onCollisionVFX);
    }
};

}  // namespace game
