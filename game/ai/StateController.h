#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"
#include "game/ai/BuildBridgeState.h"
#include "game/ai/MoveTowardBridgeState.h"
#include "game/ai/MoveTowardChestState.h"
#include "game/ai/MoveTowardNextZoneState.h"
#include "game/ai/MoveTowardPlankState.h"
#include "game/ai/SearchingForPlankState.h"
#include "game/arena/Team.h"
#include "game/arena/TeamPlayer.h"
#include "game/core/BVBehaviour.h"
#include "game/core/Game.h"

namespace engine {
class Animator;
class KinematicCharacterMotor;
class Rigidbody;
}

namespace game {

class AIPlayer;
class Bridge;
class BridgePlank;
class Map;
class TeamSetter;

/// An AI racer's brain: a state machine over the six AI states plus the steering that
/// takes the racer where the current state wants to go. Steering turns the racer with a
/// look-at tween and pushes its physics body, every physics step; arrival and the stuck
/// test are judged here too.
class StateController : public BVBehaviour, public IRaceStoppable {
public:
    // One instance of each state, with its tuning values from content.
    SearchingForPlankState searchingForPlankState;
    MoveTowardPlankState moveTowardPlankState;
    MoveTowardBridgeState moveTowardBridgeState;
    BuildBridgeState buildBridgeState;
    MoveTowardNextZoneState moveTowardNextZoneState;
    MoveTowardChestState moveTowardChestState;

    /// The active state; none until the AI starts.
    State* currentState = nullptr;

    float _minStartDelay = 0.75f;
    float _maxStartDelay = 3;
    /// A destination is reached within this flat distance (metres).
    float reachThreshold = 0.25f;
    /// Bounds of the turn duration (seconds; smaller turns faster).
    float _lookAtMinSpeed = 0.1f;
    float _lookAtMaxSpeed = 0.5f;
    /// A racer counts as stuck only after this long without moving (seconds; 0: at once).
    /// A fresh state gets the time to start moving, and two racers pushing into each other
    /// are noticed without the state being thrown away every frame.
    float _stuckTime = 0;
    /// A racer that gets no nearer its destination for this long counts as stuck too
    /// (circling a waypoint inside its turn, wedged on a fence post while still jittering;
    /// seconds; 0: off).
    float _noProgressTime = 0;
    /// A stuck racer first steps aside for this long (seconds; 0: no step) ...
    float _detourTime = 0;
    /// ... to a point this far to a random side, a little back (metres), then thinks again.
    float _detourDistance = 2;

    /// Once true the controller does nothing more.
    bool isStopped = false;
    /// Invoked at every destination and waypoint reached.
    engine::Action onReachedDestination;

    /// The racer's team state (stack, zone, bridges).
    engine::Ref<TeamPlayer> AIPlayer;
    engine::Ref<BridgePlank> nearestPlank;
    engine::Ref<Bridge> currentBridge;
    /// Set when a chest proved unreachable; cleared when a new chest appears.
    bool ignoreChest = false;

    /// The only way states change: stops this controller's routines, then (unless stopped)
    /// exits the current state and enters `newState`.
    void ChangeState(State& newState);
    /// Walk straight to a point; `isStraight` turns at the fastest rate, otherwise at a
    /// random one.
    void SetDestination(engine::Vector3 destination, float moveSpeed, bool isStraight);
    /// The same, keeping the turn rate.
    void SetDestination(engine::Vector3 destination, float moveSpeed);
    /// Walk along waypoints (the first is the racer's own position); fewer than two
    /// points are ignored.
    void SetDestinationPath(const std::vector<engine::Vector3>& path, float moveSpeed, bool isStraight);
    void SetDestinationPath(const std::optional<std::vector<engine::Vector3>>& path, float moveSpeed,
                            bool isStraight) {
        if (path) SetDestinationPath(*path, moveSpeed, isStraight);
    }
    void GoToNextPath(float moveSpeed, bool isStraight);
    /// Speed of the physics body at most 0.35 m/s (without a body: the speed measured
    /// over the last physics step).
    bool IsStuck() const;

    bool hasReachedDestination() const { return _hasReachedDestination; }
    /// True fires onReachedDestination then sets "SpeedY" 0; false sets "SpeedY" 1.
    void setHasReachedDestination(bool v);
    Team team() const;
    engine::Vector3 destination() const { return _destination; }
    float moveSpeed() const { return _moveSpeed; }
    float currentLookAtSpeed() const { return _currentLookAtSpeed; }
    bool hasPath() const { return _hasPath; }
    /// Waypoints left to walk to after the current destination.
    int remainingWaypoints() const;

    void SetAnimatorTrigger(std::string_view name);
    void SetAnimatorBool(std::string_view name, bool value);
    void SetAnimatorFloat(std::string_view name, float value);

    /// Game state listeners: Playing starts the racer after its own random delay; Win or
    /// Lose stops it.
    void StartAI(Game::States state);
    void StopAI(Game::States state);
    void ResetIgnoreChest() { ignoreChest = false; }
    /// This racer reached the win zone.
    void StopRacing() override;
    /// True once this racer reached the win zone.
    bool hasWon() const { return _hasWon; }

    /// The current map, or none.
    Map* map() const;
    engine::Rigidbody* rigidbody() const { return _rigidbody.get(); }
    /// Without a physics body (a racer on a character motor, driven by autopilot) the
    /// steering is not applied here: this is the wanted horizontal velocity of the last
    /// physics step, for the racer's own controller to follow.
    engine::Vector3 steeringVelocity() const { return _steeringVelocity; }
    /// Uniform integer in [min, max) from the scene's generator.
    int RandomRange(int min, int max);
    float RandomRange(float min, float max);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnDestroyNotQuitting() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("searchingForPlankState", &StateController::searchingForPlankState);
        r.Field("moveTowardPlankState", &StateController::moveTowardPlankState);
        r.Field("moveTowardBridgeState", &StateController::moveTowardBridgeState);
        r.Field("buildBridgeState", &StateController::buildBridgeState);
        r.Field("moveTowardNextZoneState", &StateController::moveTowardNextZoneState);
        r.Field("moveTowardChestState", &StateController::moveTowardChestState);
        r.Field("_minStartDelay", &StateController::_minStartDelay);
        r.Field("_maxStartDelay", &StateController::_maxStartDelay);
        r.Field("reachThreshold", &StateController::reachThreshold);
        r.Field("_lookAtMinSpeed", &StateController::_lookAtMinSpeed);
        r.Field("_lookAtMaxSpeed", &StateController::_lookAtMaxSpeed);
        r.Field("_stuckTime", &StateController::_stuckTime);
        r.Field("_noProgressTime", &StateController::_noProgressTime);
        r.Field("_detourTime", &StateController::_detourTime);
        r.Field("_detourDistance", &StateController::_detourDistance);
    }

    /// True while the racer steps aside after being stuck.
    bool isDetouring() const;

private:
    void MoveTowardsDestination();
    void MoveTowards(engine::Vector3 target);
    /// Stuck for long enough: step aside, then think again from searching.
    void Unstick();
    void CheckIfDestinationReached();
    /// True once the racer has come no nearer its destination for _noProgressTime.
    bool IsMakingNoProgress();
    engine::Animator* CurrentAnimator() const;

    float _currentLookAtSpeed = 0.1f;
    // The turn toward where the racer goes: started over toward the new point every step.
    engine::Tween _lookAt;
    engine::Vector3 _destination;
    float _moveSpeed = 0;
    bool _hasReachedDestination = false;
    bool _hasWon = false;
    std::vector<engine::Vector3> _currentPath;  // room made at creation, reused by every path
    bool _hasPath = false;
    int _currentPathIndex = 0;
    engine::Vector3 _steeringVelocity;
    engine::Vector3 _lastPosition;
    bool _hasLastPosition = false;
    float _measuredSpeed = 0;
    float _stuckSince = -1;   // game time the racer stopped moving, or -1
    float _detourUntil = -1;  // game time the step aside ends
    engine::Vector3 _progressDestination;  // the destination the progress below is measured to
    float _progressBest = -1;              // nearest flat distance to it so far, or -1
    float _progressSince = -1;             // game time of the last real gain
    engine::Vector3 _detourTarget;
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Ref<engine::KinematicCharacterMotor> _motor;
    engine::Ref<TeamSetter> _teamSetter;
    engine::Ref<game::AIPlayer> _aiPlayer;
    engine::Ref<Game> _listenedGame;
    engine::ListenerId _startListener = 0;
    engine::ListenerId _stopListener = 0;
};

}  // namespace game
