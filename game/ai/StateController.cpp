/*
 * Drives an AI racer in two loops that share _destination and the arrival flag. Update runs the
 * current state, which chooses where to go, and then watches for a racer that has stalled.
 * FixedUpdate steers toward the destination, tests for arrival and moves on to the next waypoint.
 * With a physics body the steering pushes that body; without one it is left in _steeringVelocity
 * for another component to read. Start hooks the racer to the game state, StartAI enters the first
 * state after a delay, and isStopped ends both loops.
 */
#include "game/ai/StateController.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/physics/CharacterMotor.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/ai/AIPlayer.h"
#include "game/arena/Map.h"
#include "game/arena/TeamSetter.h"
#include "game/bonus/BonusChest.h"
#include "game/util/BvVectorExtensions.h"

namespace game {

LUMBER_COMPONENT(StateController);

using engine::Vector3;

void StateController::Awake() {
    BVBehaviour::Awake();
    _currentPath.reserve(64);
    _rigidbody = GetComponent<engine::Rigidbody>();
    _motor = GetComponent<engine::KinematicCharacterMotor>();
    _teamSetter = GetComponent<TeamSetter>();
    AIPlayer = GetComponent<TeamPlayer>();
}

void StateController::Start() {
    std::vector<game::AIPlayer*> players;
    object().GetComponentsInChildren(players, true);
    if (!players.empty()) _aiPlayer = players.front();
    SetAnimatorBool("Grounded", true);
    // Marks the racer as arrived, so FixedUpdate does not steer toward the unset default
    // destination before a state has chosen one.
    setHasReachedDestination(true);
    Game* g = game();
    if (g) {
        // Kept so that OnDestroy removes the listeners from the same game they were added to.
        _listenedGame = g;
        // A race already under way may send no further Playing change to wait for, so the start is
        // called directly and _startListener stays 0.
        if (g->state() == Game::States::Playing)
            StartAI(Game::States::Playing);
        else
            _startListener = g->onStateChange().Add([this](Game::States s) { StartAI(s); });
        _stopListener = g->onStateChange().Add([this](Game::States s) { StopAI(s); });
    }
    BonusChest::OnChestAppear().Add(this, [this] { ResetIgnoreChest(); });
}

void StateController::OnDestroyNotQuitting() {}

void StateController::OnDestroy() {
    BVBehaviour::OnDestroy();
    onReachedDestination.Clear();
    if (Game* g = _listenedGame.get()) {
        if (_startListener) g->onStateChange().Remove(_startListener);
        g->onStateChange().Remove(_stopListener);
    }
    _startListener = 0;
}

void StateController::StartAI(Game::States state) {
    // The listener hears each state change, so the others are filtered out here.
    if (state != Game::States::Playing) return;
    float delay = RandomRange(_minStartDelay, _maxStartDelay);
    // Removing the listener keeps a later return to Playing from throwing the racer back to
    // searching. If the race ends during the delay, the callback still does no harm: ChangeState
    // sees isStopped and enters nothing.
    InvokeCallback(delay, [this] {
        if (Game* g = _listenedGame.get(); g && _startListener) g->onStateChange().Remove(_startListener);
        _startListener = 0;
        ChangeState(searchingForPlankState);
    });
}

// Leaves currentState set and does not call its OnExit; isStopped alone keeps Update and
// FixedUpdate from running it again.
void StateController::StopAI(Game::States state) {
    if (state != Game::States::Lose && state != Game::States::Win) return;
    SetAnimatorFloat("SpeedY", 0);
    isStopped = true;
    _steeringVelocity = Vector3::zero();
}

void StateController::StopRacing() {
    // Set here and not in StopAI, which also stops the losers. RaceReport uses it to tell which AI
    // racer won.
    _hasWon = true;
    isStopped = true;
    SetAnimatorFloat("SpeedY", 0);
    _steeringVelocity = Vector3::zero();
}

// The old state exits before the pointer moves, and the pointer moves before OnEnter, because
// OnEnter may call ChangeState itself. When searching goes straight on to a bridge, the inner call
// then exits searching and enters the bridge state. Passing the current state again is allowed and
// runs its OnExit and OnEnter.
void StateController::ChangeState(State& newState) {
    StopAllRoutines();
    if (isStopped) return;
    if (currentState) currentState->OnExit();
    currentState = &newState;
    if (engine::Trace::enabled())
    {
        Vector3 at = transform().position();
        engine::Trace::Emit("ai", {{"racer", object().name()}, {"state", newState.name()}, {"position", {at.x, at.y, at.z}}});
    }
    newState.OnEnter(*this);
}

void StateController::Update() {
    if (isStopped || !currentState) return;
    currentState->OnUpdate();
    // The state's own update may have stopped the racer, so this is tested a second time.
    if (isStopped) return;
    // Searching has its own stuck handling, and a racer stepping aside is already being freed.
    // Clearing both records gives the next state or the end of the detour a fresh count.
    if (currentState == &searchingForPlankState || currentState == &moveTowardChestState || isDetouring()) {
        _stuckSince = -1;
        _progressBest = -1;
        return;
    }
    if (IsMakingNoProgress()) {
        Unstick();
        return;
    }
    if (!IsStuck()) {
        _stuckSince = -1;
        return;
    }
    const float now = time().time();
    if (_stuckSince < 0) _stuckSince = now;
    // With _stuckTime at 1.5, a racer first seen still at 10.0 is freed at 11.5, unless it moves
    // in between and resets the mark. With 0 it is freed on the first still frame.
    if (now - _stuckSince >= _stuckTime) Unstick();
}

bool StateController::isDetouring() const { return time().time() < _detourUntil; }

bool StateController::IsMakingNoProgress() {
    if (_noProgressTime <= 0 || _hasReachedDestination) {
        _progressBest = -1;
        return false;
    }
    // A destination that moves on (a waypoint reached, a point just ahead that follows the
    // racer) restarts the count; so does getting a useful bit nearer.
    constexpr float kGain = 0.5f;
    const float now = time().time();
    const float d = BvVectorExtensions::FlatDistance(transform().position(), _destination);
    // Gains are measured against the best distance so far, not the last frame. With a best of 6.0,
    // coming to 5.7 does not count but 5.4 does, so jitter cannot keep restarting the clock. The
    // stored destination changes only on a restart, so a target that creeps away in small steps
    // also restarts it once it is more than 0.5 from the stored one.
    if (_progressBest < 0 || BvVectorExtensions::FlatDistance(_destination, _progressDestination) > kGain ||
        d < _progressBest - kGain) {
        _progressDestination = _destination;
        _progressBest = d;
        _progressSince = now;
        return false;
    }
    return now - _progressSince >= _noProgressTime;
}

// Clears both stall records, sets up the optional step aside and restarts from searching.
// Searching may choose a new destination at once, but FixedUpdate steers to the detour point until
// its time is up.
void StateController::Unstick() {
    _stuckSince = -1;
    _progressBest = -1;
    if (_detourTime > 0) {
        Vector3 at = transform().position();
        Vector3 ahead = _destination - at;
        ahead.y = 0;
        // Within a centimetre of the destination there is no usable direction, so the racer's
        // facing is used instead. If that is vertical, world forward stands in, so a zero vector
        // is never normalized.
        if (ahead.sqrMagnitude() < 1e-4f) ahead = transform().forward();
        ahead.y = 0;
        ahead = ahead.sqrMagnitude() > 1e-8f ? ahead.normalized() : Vector3::forward();
        Vector3 side{ahead.z, 0, -ahead.x};
        // The roll is 0 or 1, so left and right are equally likely. Two racers blocking each other
        // can therefore part.
        if (RandomRange(0, 2) == 0) side = side * -1.0f;
        // For a racer at the origin with its destination along +z and a distance of 2, the target
        // is (2, 0, -1) or (-2, 0, -1).
        _detourTarget = at + side * _detourDistance - ahead * (_detourDistance * 0.5f);
        _detourUntil = time().time() + _detourTime;
    }
    ChangeState(searchingForPlankState);
}

void StateController::FixedUpdate() {
    if (!_rigidbody) {
        // A character motor reports the velocity it was asked for; what counts for the
        // stuck test is how far the racer really went.
        Vector3 at = transform().position();
        float dt = time().fixedDeltaTime();
        // The first step has no earlier position to compare with, so the speed reads 0.
        _measuredSpeed = _hasLastPosition && dt > 0 ? (at - _lastPosition).magnitude() / dt : 0;
        _lastPosition = at;
        _hasLastPosition = true;
    }
    if (isStopped) return;
    if (currentState) currentState->OnFixedUpdate();
    // The detour comes before normal steering and skips the arrival test, so onReachedDestination
    // does not fire from here while the racer steps aside.
    if (isDetouring()) {
        MoveTowards(_detourTarget);
    } else if (!_hasReachedDestination) {
        MoveTowardsDestination();
        CheckIfDestinationReached();
    } else {
        _steeringVelocity = Vector3::zero();
        // The next waypoint is taken one physics step after an arrival. Passing false keeps the
        // turn rate already chosen; after the last waypoint this call clears the path.
        if (_hasPath) GoToNextPath(_moveSpeed, false);
    }
}

void StateController::MoveTowardsDestination() { MoveTowards(_destination); }

void StateController::MoveTowards(Vector3 target) {
    if (!_rigidbody) {
        // A racer on a character motor turns by its own controller: only say where to go.
        Vector3 d = target - transform().position();
        d.y = 0;
        float m = d.magnitude();
        // Scales the flat offset to the move speed: an offset of (3, 0, 4) at speed 10 gives (6,
        // 0, 8). The length test avoids dividing by zero when the racer stands on the target.
        _steeringVelocity = m > 1e-5f ? d * (_moveSpeed / m) : Vector3::zero();
        return;
    }
    engine::Transform& t = transform();
    // The push follows the current facing and not the line to the target, so the racer walks a
    // curve while the tween turns it.
    Vector3 forward = t.forward();
    // The racer's transform runs no other tween while it races: the running turn can be
    // started over in place, which plays as a new one would.
    if (_lookAt.IsActive()) {
        _lookAt.Retarget(target, _currentLookAtSpeed);
    } else {
        // Clears other tweens on this transform before a new turn starts, so that two do not set
        // its rotation at once. The turn runs in the fixed update, in step with the pushes.
        engine::Tweens::Kill(t);
        _lookAt = engine::Tweens::LookAtY(t, target, _currentLookAtSpeed).SetUpdate(engine::UpdateMode::Fixed);
    }
    Vector3 v = _rigidbody->velocity();
    // The vertical speed is carried over so that falling is left to physics. Facing +z at speed 6
    // with a velocity of (1, -2, 4), the change applied is (-1, 0, 2), which reaches the wanted
    // velocity whatever the body's mass.
    Vector3 wanted{forward.x * _moveSpeed, v.y, forward.z * _moveSpeed};
    _rigidbody->AddForce(wanted - v, engine::ForceMode::VelocityChange);
}

void StateController::CheckIfDestinationReached() {
    // Height is ignored, so a waypoint above or below the racer still counts as reached.
    setHasReachedDestination(BvVectorExtensions::FlatDistance(transform().position(), _destination) <= reachThreshold);
}

void StateController::setHasReachedDestination(bool v) {
    // Stored before the listeners run, because one of them may set a new destination, which puts
    // the flag back to false. Storing it afterwards would wipe that out and stop the racer.
    _hasReachedDestination = v;
    if (v) {
        onReachedDestination.Invoke();
        SetAnimatorFloat("SpeedY", 0);
    } else {
        SetAnimatorFloat("SpeedY", 1);
    }
}

void StateController::SetDestination(Vector3 destination, float moveSpeed, bool isStraight) {
    // This value is a turn duration, so the minimum gives the quickest turn.
    _currentLookAtSpeed = isStraight ? _lookAtMinSpeed : RandomRange(_lookAtMinSpeed, _lookAtMaxSpeed);
    SetDestination(destination, moveSpeed);
}

void StateController::SetDestination(Vector3 destination, float moveSpeed) {
    _destination = destination;
    _moveSpeed = moveSpeed;
    setHasReachedDestination(false);
}

void StateController::SetDestinationPath(const std::vector<Vector3>& path, float moveSpeed, bool isStraight) {
    if (path.size() < 2) return;
    if (!isStraight) _currentLookAtSpeed = RandomRange(_lookAtMinSpeed, _lookAtMaxSpeed);
    _currentPath.assign(path.begin(), path.end());  // reuses the storage
    _hasPath = true;
    // Point 0 is where the racer already stands, so walking starts at point 1.
    _currentPathIndex = 1;
    GoToNextPath(moveSpeed, isStraight);
}

void StateController::GoToNextPath(float moveSpeed, bool isStraight) {
    if (!_hasPath) return;
    if (_currentPathIndex < static_cast<int>(_currentPath.size())) {
        if (isStraight) _currentLookAtSpeed = _lookAtMinSpeed;
        _destination = _currentPath[static_cast<std::size_t>(_currentPathIndex)];
        _moveSpeed = moveSpeed;
        setHasReachedDestination(false);
        // The index now names the waypoint after the current destination, and remainingWaypoints
        // relies on that. For a path of 4 points, the first call heads for point 1, leaves the
        // index at 2 and so reports 2 remaining.
        ++_currentPathIndex;
    } else {
        _currentPath.clear();
        _hasPath = false;
    }
}

int StateController::remainingWaypoints() const {
    return _hasPath ? static_cast<int>(_currentPath.size()) - _currentPathIndex : 0;
}

bool StateController::IsStuck() const {
    // Flying a jump on the motor: the waiting body reads still, but the racer is not stuck.
    if (_rigidbody && _motor && _motor->enabled()) return false;
    // The full velocity is used, vertical part included, so a racer that is falling does not count
    // as stuck.
    if (_rigidbody) return _rigidbody->velocity().magnitude() <= 0.35f;
    return _measuredSpeed <= 0.35f;
}

Team StateController::team() const { return _teamSetter ? _teamSetter->team() : Team::None; }

Map* StateController::map() const {
    Game* g = game();
    return g ? g->map() : nullptr;
}

// Asked for on each call and not cached, so the setters below follow whatever animator the AI
// player currently reports, and do nothing when there is none.
engine::Animator* StateController::CurrentAnimator() const {
    game::AIPlayer* p = _aiPlayer.get();
    return p ? p->animator() : nullptr;
}

void StateController::SetAnimatorTrigger(std::string_view name) {
    if (engine::Animator* a = CurrentAnimator()) a->SetTrigger(name);
}
void StateController::SetAnimatorBool(std::string_view name, bool value) {
    if (engine::Animator* a = CurrentAnimator()) a->SetBool(name, value);
}
void StateController::SetAnimatorFloat(std::string_view name, float value) {
    if (engine::Animator* a = CurrentAnimator()) a->SetFloat(name, value);
}

// Both versions draw from the scene's shared generator, so adding or removing a draw shifts the
// values that later callers get.
int StateController::RandomRange(int min, int max) { return scene().random().Range(min, max); }
float StateController::RandomRange(float min, float max) { return scene().random().Range(min, max); }

}  // namespace game
