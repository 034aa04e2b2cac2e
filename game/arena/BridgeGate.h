#pragma once
#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class SceneObject;
}

namespace game {

class Bridge;

/// The look of a bridge's closed far end. It stands where the lane meets the next
/// island (in the opening its fence leaves) and shows until the bridge is full, so a
/// racer sees why a part-built bridge does not let it through. Sits on a child of the
/// bridge; `_look` holds its renderers.
class BridgeGate : public BVBehaviour {
public:
    engine::Ref<engine::SceneObject> _look;
    /// How far short of the lane's end it stands (metres).
    float _inset = 0.1f;

    /// True while the look shows (the bridge is not full yet).
    bool shown() const { return _shown; }

    void Start() override;
    void LateUpdate() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_look", &BridgeGate::_look);
        r.Field("_inset", &BridgeGate::_inset);
    }

private:
    engine::Ref<Bridge> _bridge;
    bool _shown = true;
};

}  // namespace game
