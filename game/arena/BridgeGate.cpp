/*
 * Keeps the gate's look active while its bridge has free slots. Start places it, then runs
 * LateUpdate at once; later frames touch the look only when that state changes.
 */
#include "game/arena/BridgeGate.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/Bridge.h"

namespace game {

LUMBER_COMPONENT(BridgeGate);

void BridgeGate::Start() {
    _bridge = object().GetComponentInParent<Bridge>();
    if (Bridge* b = _bridge.get())
        transform().setLocalPosition({0, 0, b->_plankSteps * static_cast<float>(b->_length) - _inset});
    LateUpdate();
}

void BridgeGate::LateUpdate() {
    const bool show = _bridge && !_bridge->IsFull();
    if (show == _shown) return;
    _shown = show;
    if (_look) _look->SetActive(show);
}

}  // namespace game
