#pragma once
#include "engine/math/Vector3.h"

namespace game {

/// What skills may ask of a racer's movement controller (the AI's and the user's).
class ISkilledCharacterController {
public:
    virtual ~ISkilledCharacterController() = default;

    /// Whether the character may move at all.
    virtual bool canMove() const = 0;
    virtual void setCanMove(bool v) = 0;
    /// While false the controller ignores steering and runs along its own facing at its move speed.
    virtual bool isInputEnabled() const = 0;
    virtual void setIsInputEnabled(bool v) = 0;
    /// Adds `velocity` to the next velocity update only; calls between two updates add up.
    virtual void AddOneFrameVelocity(engine::Vector3 velocity) = 0;
    /// Sets the current vertical speed (positive is up); gravity lowers it while airborne.
    virtual void SetCurrentGravity(float gravityForce) = 0;
    /// Character motor on or off, placed at the object; an AI racer's physics body steps
    /// aside while its motor flies it (the jump) and takes over again when it is off.
    virtual void EnablePhysics(bool enable) = 0;
};

}  // namespace game
