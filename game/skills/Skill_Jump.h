#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "game/skills/CooldownSkill.h"

namespace engine {
class CapsuleCollider;
class Collider;
class SceneObject;
}  // namespace engine

namespace game {

class BridgePlank;
class TeamPlayer;

/// A high jump on the owner's character motor (an AI racer's motor is switched on for it
/// and off again on landing). Every airborne step the racer takes each plank its capsule
/// passes through: free planks of any team, and other teams' carried planks, recoloured.
class Skill_Jump : public CooldownSkill {
public:
    /// Upward speed at take-off, m/s.
    float jumpForce = 16;
    /// How far from a carried plank's centre the capsule still touches it, m. Carried
    /// planks have no live collider, so rivals' stacks are searched by distance.
    float carriedPlankReach = 0.25f;
    /// Dust puffed at the racer's feet on take-off and on landing.
    engine::Ref<engine::SceneObject> vfxJump;

    bool IsRunning() const { return _isRunning; }

    bool IsStartConditionValid() override;
    void StartSkill() override;
    void Stop() override;
    void TryPickupCollidedPlank();

    void Start() override;
    void FixedUpdate() override;
    /// Unequipped mid-jump: an AI racer falls back onto its steered body.
    void OnDestroyNotQuitting() override;

    template <class R>
    static void Reflect(R& r) {
        CooldownSkill::Reflect(r);
        r.Field("jumpForce", &Skill_Jump::jumpForce);
        r.Field("carriedPlankReach", &Skill_Jump::carriedPlankReach);
        r.Field("vfxJump", &Skill_Jump::vfxJump);
    }

private:
    /// Takes `plank` for the owner, out of a rival's stack when it rides on one.
    void Take(BridgePlank& plank, TeamPlayer& jumper);
    void SpawnDust();

    bool _isRunning = false;
    engine::Ref<engine::CapsuleCollider> _ownerCapsule;
    engine::Ref<TeamPlayer> _teamPlayer;
    std::vector<engine::Collider*> _hits;
};

}  // namespace game
