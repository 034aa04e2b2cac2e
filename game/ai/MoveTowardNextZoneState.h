#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ai/State.h"

namespace game {

class TeamPlayer;

/// Keeps walking along +z (over the finished bridge) until the racer's zone changes.
class MoveTowardNextZoneState : public State {
public:
    float _moveSpeed = 0;

    void OnEnter(StateController& controller) override;
    void OnUpdate() override;
    const char* name() const override { return "MoveTowardNextZone"; }

    void MoveForward();
    /// Zone changed: unsubscribes and goes back to searching (from whatever state).
    void OnChangeMap();

    template <class R>
    static void Reflect(R& r) {
        State::Reflect(r);
        r.Field("_moveSpeed", &MoveTowardNextZoneState::_moveSpeed);
    }

private:
    engine::Ref<TeamPlayer> _listened;
    engine::ListenerId _zoneListener = 0;
};

}  // namespace game
