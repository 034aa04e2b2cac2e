#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/ai/State.h"

namespace game {

class BridgePlank;

/// Walks to the plank the searching state chose and goes back to searching as soon as
/// anyone picks it up.
class MoveTowardPlankState : public State {
public:
    float _moveSpeed = 0;
    /// The plank being walked to.
    engine::Ref<BridgePlank> plank;

    void OnEnter(StateController& controller) override;
    void OnExit() override;
    const char* name() const override { return "MoveTowardPlank"; }

    void MoveTowardsPlank();
    void SearchForNewPlank();

    template <class R>
    static void Reflect(R& r) {
        State::Reflect(r);
        r.Field("_moveSpeed", &MoveTowardPlankState::_moveSpeed);
    }

private:
    engine::ListenerId _pickedListener = 0;
};

}  // namespace game
