#pragma once
#include <string>
#include <string_view>

#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"
#include "game/skills/ISkillOwner.h"
#include "game/skills/SkillID.h"

namespace engine {
class Transform;
}

namespace game {

class BridgePlank;

/// Base of every skill: a component on its own small object under the racer's
/// "EquipedSkills" folder, made from a skill template by SkillManager. Subclasses override
/// IsStartConditionValid, StartSkill and Stop, each calling its base first.
///
/// A skill kind is added by registering its component (LUMBER_COMPONENT) and giving its
/// SO_Skill a template whose root carries it; the object is named after the class.
class Skill : public BVBehaviour {
public:
    /// Which skill this is; written by SkillManager on equip.
    SkillID id() const { return _id; }
    void setId(SkillID v) { _id = v; }

    /// Clip played on start (by name; empty for none).
    std::string sound;
    float volume = 1;
    /// What the home screen shows while the skill's button is held.
    std::string skillDescription;

    /// The racer owning this skill; none until SkillManager sets it (after the creation hook).
    ISkillOwner* Owner() const { return _owner.get(); }
    void SetOwner(ISkillOwner* owner) { _owner = owner; }

    /// Trace line for a plank a skill acted on, from any object (the boomerang's projectile
    /// traces as its skill).
    static void TracePlankLine(std::string_view racer, Team team, std::string_view skill, const BridgePlank& plank,
                               std::string_view action);

    /// Starts the skill when its start condition holds; returns whether it started.
    bool TryStart();

    /// Ends the skill: writes the stop line. Overrides add their clean-up.
    virtual void Stop();
    /// Whether the skill may start now; always true here.
    virtual bool IsStartConditionValid();
    /// While the game is Playing: plays `sound` at the skill and writes the start line.
    /// Outside Playing it does nothing, and the override's own work still follows.
    virtual void StartSkill();

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("sound", &Skill::sound);
        r.Field("volume", &Skill::volume);
        r.Field("skillDescription", &Skill::skillDescription);
    }

protected:
    /// Name of the owner's object for the log lines ("" without owner).
    std::string OwnerName() const;
    /// Team of the owner (through its TeamPlayer), or None.
    Team OwnerTeam() const;
    /// Whether the owner is the user's racer.
    bool OwnerIsUserRacer() const;
    /// The owner's root transform, or none.
    engine::Transform* OwnerTransform() const;
    /// The current map's transform: the parent of what a skill leaves in the level.
    engine::Transform* MapTransform() const;
    /// Trace line for a plank this skill acted on ("take", "steal", "convert", "copy"...).
    void TracePlank(const BridgePlank& plank, std::string_view action) const;
    /// Trace line for a start, refusal or stop of this skill.
    void TraceEvent(std::string_view event) const;

    SkillOwnerRef _owner;

private:
    SkillID _id = SkillID::NONE;
};

}  // namespace game
