/*
 * Drives a thrown projectile that carries planks. Launch stores the thrower and starts the phases,
 * then each FixedUpdate steers the body, gathers the colliders it overlaps and passes the new ones
 * to Touch. Touch picks up, steals or hands over planks, and may turn the flight homeward. A
 * handover and Vanish both set _done before destroying the object, so no later step acts on it.
 * Awake has to run before Launch, because it finds the parts and puts the phase back to NONE.
 */
#include "game/skills/Boomrang.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamSetter.h"
#include "game/skills/Skill.h"
#include "game/skills/SkillPlanks.h"

namespace game {

LUMBER_COMPONENT(Boomrang);

using engine::Vector3;

namespace {
constexpr const char* kSkillName = "Skill_Boomrang";
// Spin about the vertical axis in degrees per second, as the physics body's angular speed.
constexpr float kLaunchSpin = 360;
constexpr float kFlightSpin = 720;

// The body wants radians per second: 360 degrees becomes about 6.28, 720 about 12.57.
Vector3 Spin(float degreesPerSecond) { return {0, degreesPerSecond * engine::Mathf::Deg2Rad, 0}; }
}  // namespace

void Boomrang::Awake() {
    BVBehaviour::Awake();
    // Not yet thrown, as a new copy (boomerangs are reused from the scene's pool).
    owner = nullptr;
    _timerlaunchPhase = 0;
    _currentPhase = Phase::NONE;
    _targetedDir = {};
    _done = false;
    _hits.clear();
    _inside.clear();
    _insideNext.clear();
    _rigidbody = GetComponent<engine::Rigidbody>();
    if (_rigidbody) _rigidbody->setUseGravity(false);
    _trigger = GetComponent<engine::SphereCollider>();
    _teamSetter = GetComponent<TeamSetter>();
    _plankStack = object().GetComponentInChildren<PlankStack>(true);
    _hits.reserve(SkillPlanks::kOverlapHitsReserve);
    // This capacity is also a limit: FixedUpdate stops remembering colliders when the list is full
    // instead of growing it. Without the reserve nothing might be remembered, and a collider would
    // be touched again on every step.
    _inside.reserve(32);
    _insideNext.reserve(32);
}

Team Boomrang::team() const { return _teamSetter ? _teamSetter->team() : Team::None; }

void Boomrang::SetTeam(Team t) {
    if (_teamSetter) _teamSetter->SetupTeam(t, false);
}

void Boomrang::Launch(engine::Transform& caster, Vector3 dir) {
    owner = &caster;
    if (_rigidbody) {
        // The length of dir scales the speed: a unit vector at the default 5 gives 5 units per
        // second.
        _rigidbody->setVelocity(dir * forwardForce);
        _rigidbody->setAngularVelocity(Spin(kLaunchSpin));
    }
    _targetedDir = dir;
    _currentPhase = Phase::Launch;
    _timerlaunchPhase = 0;
}

void Boomrang::FixedUpdate() {
    if (_currentPhase == Phase::NONE || _done) return;
    engine::Transform* target = owner.get();
    if (!target) {
        Vanish();
        return;
    }
    engine::Rigidbody* rb = _rigidbody.get();
    if (rb) rb->setAngularVelocity(Spin(kFlightSpin));
    if (_currentPhase == Phase::Launch) {
        if (rb) rb->AddForce(_targetedDir * forwardForce, engine::ForceMode::Force);
        _timerlaunchPhase += time().fixedDeltaTime();
        // The step that reaches the limit has already pushed forward; the pull home starts with
        // the next step.
        if (_timerlaunchPhase >= launchPhaseDuration) _currentPhase = Phase::ReturnToOwner;
    } else if (rb) {
        Vector3 flat = target->position() - transform().position();
        // Steering ignores height, so a thrower standing higher or lower does not bend the path up
        // or down.
        flat.y = 0;
        float m = flat.magnitude();
        // Right above or below the thrower the flat distance is near zero; dividing by it would
        // give an unusable direction.
        Vector3 d = m > 0.00001f ? flat / m : Vector3::zero();
        rb->AddForce(d * returnForce, engine::ForceMode::Force);
        Vector3 v = rb->velocity();
        // Once the body moves toward the thrower faster than 0.3, its whole speed is turned
        // straight at them, which prevents circling. With d = (1,0,0) and v = (3,0,4) the dot is 3
        // and the speed 5, so v becomes (5,0,0).
        if (Vector3::Dot(d, v) > 0.3f) rb->setVelocity(d * v.magnitude());
    }

    // What the trigger sphere touches now; a collider counts once while it stays inside.
    engine::SphereCollider* trig = _trigger.get();
    Vector3 center = trig ? trig->worldCenter() : transform().position();
    float radius = trig ? trig->radius() : 0.5f;
    engine::Physics::OverlapSphere(scene(), center, radius, _hits);
    _insideNext.clear();
    for (engine::Collider* c : _hits) {
        // Colliders below this boomerang are its own and must not count as touched.
        if (!c || c->object().GetComponentInParent<Boomrang>() == this) continue;
        if (_insideNext.size() < _insideNext.capacity()) _insideNext.push_back(c);
        if (std::find(_inside.begin(), _inside.end(), c) != _inside.end()) continue;
        Touch(*c);
        // Touch may have ended the flight by destroying this object, so the remaining hits are
        // dropped.
        if (_done) return;
    }
    // Swapping keeps both buffers and their capacity. The stored pointers are only compared, not
    // followed, so a collider destroyed since the last step does no harm here.
    _inside.swap(_insideNext);
}

void Boomrang::OnCollisionEnter(engine::Collider& other) {
    // Before Launch the phase must stay NONE; otherwise FixedUpdate would run without an owner and
    // call Vanish.
    if (other.object().layer() == 0 && _currentPhase != Phase::NONE) _currentPhase = Phase::ReturnToOwner;
}

void Boomrang::Touch(engine::Collider& other) {
    PlankStack* mine = _plankStack.get();
    if (!mine) return;
    engine::Transform* thrower = owner.get();
    std::string racer = thrower ? thrower->object().name() : std::string();
    // Triggers are dealt with entirely in this branch, so a racer's trigger volume can neither
    // hand over nor lose planks.
    if (other.isTrigger()) {
        // A plank's pickup volume.
        if (mine->Count() >= _stackSlots) return;
        BridgePlank* p = other.object().GetComponent<BridgePlank>();
        if (!p || p->IsPicked()) return;
        PlayPop();
        p->SetTeam(team());
        p->Pickup(*mine);
        Skill::TracePlankLine(racer, team(), kSkillName, *p, "collect");
        return;
    }
    if (other.object().tag() == "Player") {
        engine::SceneObject& hit = other.object();
        if (thrower && &hit == &thrower->object()) {
            // The throw starts close to the thrower, so touching them on the way out must not end
            // the flight.
            if (_currentPhase != Phase::ReturnToOwner) return;
            PlayPop();
            PlankStack* home = hit.GetComponentInChildren<PlankStack>(true);
            // The count is taken up front because each removal shrinks the stack.
            int n = mine->Count();
            for (int i = 0; i < n; ++i) {
                BridgePlank* p = mine->RemoveLastPlank();
                if (!p) continue;
                if (home) home->AddToStack(p);
                Skill::TracePlankLine(racer, team(), kSkillName, *p, "handover");
            }
            _done = true;
            scene().Destroy(&object());
            return;
        }
        PlayPop();
        PlankStack* theirs = hit.GetComponentInChildren<PlankStack>(true);
        if (!theirs) return;
        // Takes no more than the free slots: with 5 planks on their stack and 2 carried here,
        // min(5, 3 - 2) = 1.
        int k = std::min(theirs->Count(), _stackSlots - mine->Count());
        for (int i = 0; i < k; ++i) {
            BridgePlank* p = theirs->RemoveLastPlank();
            if (!p) continue;
            p->SetTeam(team());
            mine->AddToStack(p);
            Skill::TracePlankLine(racer, team(), kSkillName, *p, "steal");
        }
        return;
    }
    // Racers have returned above, so hitting one does not turn the boomerang back; solid scenery
    // does.
    if (other.object().layer() == 0) _currentPhase = Phase::ReturnToOwner;
}

void Boomrang::PlayPop() {
    PlaySoundEffect("Pop", 1, PitchRange{0.6f, 1.0f});
}

void Boomrang::Vanish() {
    _done = true;
    if (PlankStack* mine = _plankStack.get()) {
        while (mine->Count() > 0) {
            BridgePlank* p = mine->RemoveLastPlank();
            if (!p) continue;
            // Loose planks need physics and the pickable flag again so that racers can collect
            // them.
            p->EnablePhysic(true);
            p->SetAsPickable(true);
        }
    }
    scene().Destroy(&object());
}

}  // namespace game
