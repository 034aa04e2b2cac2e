#pragma once
#include "engine/math/Vector3.h"
#include "game/ai/State.h"

namespace game {

/// Picks one of the team's unfinished bridges of the zone and walks to its origin. With
/// every bridge of the team already finished it picks a finished one, to cross it.
class MoveTowardBridgeState : public State {
public:
    float _moveSpeed = 0;
    /// Go back to the team's unfinished bridge that has the most planks instead of a random
    /// one, so carried planks are not spread over two bridges (off by default).
    bool _preferStartedBridge = false;

    void OnEnter(StateController& controller) override;
    void OnUpdate() override { CheckIfNearEnough(); }
    const char* name() const override { return "MoveTowardBridge"; }

    void MoveTowardsBridge();
    void CheckIfNearEnough();
    /// World position of the chosen bridge (zero without one).
    engine::Vector3 _bridgePosition() const;

    template <class R>
    static void Reflect(R& r) {
        State::Reflect(r);
        r.Field("_moveSpeed", &MoveTowardBridgeState::_moveSpeed);
        r.Field("_preferStartedBridge", &MoveTowardBridgeState::_preferStartedBridge);
    }
};

}  // namespace game
