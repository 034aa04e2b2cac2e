#pragma once
#include "game/ai/State.h"

namespace game {

/// Walks along +z onto the chosen bridge, which takes the carried planks one by one,
/// until the bridge is full or the planks run out.
class BuildBridgeState : public State {
public:
    float _moveSpeed = 0;

    void OnUpdate() override;
    const char* name() const override { return "BuildBridge"; }

    void MoveForward();
    void CheckBridge();

    template <class R>
    static void Reflect(R& r) {
        State::Reflect(r);
        r.Field("_moveSpeed", &BuildBridgeState::_moveSpeed);
    }
};

}  // namespace game
