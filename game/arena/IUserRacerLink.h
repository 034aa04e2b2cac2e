#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

namespace game {

class BVBehaviour;
class TeamPlayer;

/// What the arena rules do to the user's racer through the layers above the arena: the
/// camera rig, the joystick and the racer's own motor. `from` is the calling component
/// (the services are read through its registry). Each call does nothing when its service
/// is missing.
class IUserRacerLink {
public:
    virtual ~IUserRacerLink() = default;
    /// The player camera follows `target` (none: it stays where it is).
    virtual void FollowWithCamera(const BVBehaviour& from, engine::Transform* target) const = 0;
    /// The win camera comes up, following `target`.
    virtual void ShowWinCamera(const BVBehaviour& from, engine::Transform& target) const = 0;
    /// Moves and turns `racer` through the user's motor; false when it has no user's racer
    /// component, and the caller places it by its transform instead.
    virtual bool Teleport(TeamPlayer& racer, engine::Vector3 position, engine::Quaternion rotation) const = 0;
    /// The race is over for the user: the joystick goes away and the user's motor stops.
    virtual void StopUserInput(const BVBehaviour& from) const = 0;
};

}  // namespace game
