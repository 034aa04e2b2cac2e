#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Collider;
class Rigidbody;
class SphereCollider;
class Transform;
}  // namespace engine

namespace game {

class PlankStack;
class TeamSetter;

/// The boomerang's spinning projectile. It flies ahead for `launchPhaseDuration` seconds
/// (or until it touches something of the default layer), then back to its thrower. On the
/// way it gathers free planks and steals from other racers' stacks, up to three planks,
/// recoloured to its team; touching the thrower on the way back hands them over.
/// What it touches is found by an overlap of its trigger sphere every physics step, each
/// collider counting once while it stays inside.
class Boomrang : public BVBehaviour {
public:
    enum class Phase : std::int32_t { NONE = 0, Launch = 1, ReturnToOwner = 2 };

    engine::Ref<engine::Transform> owner;
    float forwardForce = 5;
    float returnForce = 5;
    float launchPhaseDuration = 2;

    Phase phase() const { return _currentPhase; }
    PlankStack* plankStack() const { return _plankStack.get(); }
    Team team() const;

    void Launch(engine::Transform& caster, engine::Vector3 dir);
    void SetTeam(Team team);

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("forwardForce", &Boomrang::forwardForce);
        r.Field("returnForce", &Boomrang::returnForce);
        r.Field("launchPhaseDuration", &Boomrang::launchPhaseDuration);
    }

private:
    void Touch(engine::Collider& other);
    void PlayPop();
    /// The thrower is gone (its level was rebuilt): drop what it carries and vanish.
    void Vanish();

    static constexpr int _stackSlots = 3;
    float _timerlaunchPhase = 0;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::SphereCollider> _trigger;
    Phase _currentPhase = Phase::NONE;
    engine::Vector3 _targetedDir;
    engine::Ref<TeamSetter> _teamSetter;
    engine::Ref<PlankStack> _plankStack;
    bool _done = false;
    std::vector<engine::Collider*> _hits;
    std::vector<const engine::Collider*> _inside;
    std::vector<const engine::Collider*> _insideNext;
};

}  // namespace game
