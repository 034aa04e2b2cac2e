#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "game/arena/Player.h"

namespace engine {
class KinematicCharacterMotor;
}

namespace game {

/// The user's racer. Registers itself as the registry's `player`.
class PlayerTPS : public Player {
public:
    /// Puts the racer back for a new level (called on every Home).
    virtual void ResetPlayer();
    int resetCount() const { return resetCount_; }
    /// Moves the racer so that its character motor takes the new pose.
    void SetPosition(engine::Vector3 position);
    void SetRotation(engine::Quaternion rotation);
    /// The racer's character motor, if it has one.
    engine::KinematicCharacterMotor* Motor() const;

    void Awake() override;

    template <class R>
    static void Reflect(R& r) {
        Player::Reflect(r);
    }

private:
    int resetCount_ = 0;
};

}  // namespace game
