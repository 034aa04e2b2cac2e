#pragma once
#include "engine/core/Event.h"
#include "game/ai/State.h"

namespace game {

/// Walks to the bonus chest and waits there until it disappears. An unreachable chest is
/// ignored until the next one appears.
class MoveTowardChestState : public State {
public:
    float _moveSpeed = 0;

    void OnEnter(StateController& controller) override;
    void OnExit() override;
    const char* name() const override { return "MoveTowardChest"; }

    void MoveTowardChest();
    void SearchForPlankIfChestOpen();

    template <class R>
    static void Reflect(R& r) {
        State::Reflect(r);
        r.Field("_moveSpeed", &MoveTowardChestState::_moveSpeed);
    }

private:
    engine::ListenerId _disappearListener = 0;
};

}  // namespace game
