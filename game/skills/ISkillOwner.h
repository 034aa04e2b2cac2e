#pragma once
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class SceneObject;
class KinematicCharacterMotor;
class Animator;
}  // namespace engine

namespace game {

class SkillManager;
class TeamPlayer;
class ISkilledCharacterController;

/// A racer that owns skills (the user's racer and the AI racers). Skills reach the racer's
/// parts only through this.
class ISkillOwner {
public:
    virtual ~ISkillOwner() = default;

    /// The racer's root object: its transform gives the position and facing skills use.
    virtual engine::SceneObject& gameObject() const = 0;
    virtual SkillManager* skillManager() const = 0;
    virtual engine::KinematicCharacterMotor* Motor() const = 0;
    virtual ISkilledCharacterController* characterController() const = 0;
    virtual engine::Animator* animator() const = 0;
    virtual TeamPlayer* teamPlayer() const = 0;

    /// Text form used in skill messages: "<object name> (<component type>)" for an owner
    /// that is a component, else the object name.
    virtual std::string ToString() const;
};

/// Text form of `owner`, or "" for none.
std::string SkillOwnerText(const ISkillOwner* owner);

/// Weak handle to an owner: reads as none once the owner (when it is an engine object) is destroyed.
class SkillOwnerRef {
public:
    SkillOwnerRef() = default;
    SkillOwnerRef(ISkillOwner* owner);
    ISkillOwner* get() const { return (!_life || _life->alive) ? _owner : nullptr; }

private:
    ISkillOwner* _owner = nullptr;
    std::shared_ptr<engine::Life> _life;
};

}  // namespace game
