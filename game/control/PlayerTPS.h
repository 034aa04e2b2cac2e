#pragma once
#include "game/arena/Player.h"

namespace game {

/// The user's racer. Registers itself as the registry's `player`.
class PlayerTPS : public Player {
public:
    /// Puts the racer back for a new level (called on every Home).
    virtual void ResetPlayer();
    int resetCount() const { return resetCount_; }

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        Player::Reflect(r);
    }

private:
    int resetCount_ = 0;
};

}  // namespace game
