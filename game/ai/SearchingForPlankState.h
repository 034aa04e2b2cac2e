#pragma once
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "game/ai/State.h"

namespace game {

class BridgePlank;
class MapZone;

/// The hub of the AI: decides on entry whether to build or to visit a chest; otherwise
/// wanders between random points of the zone and, after a short delay, looks for the
/// nearest plank of its team there.
class SearchingForPlankState : public State {
public:
    float _minDelayBeforeSearching = 0;
    float _maxDelayBeforeSearching = 0;
    float _moveSpeed = 0;
    float _moveToTimeOut = 5;
    int _minPlankToBuild = 0;
    int _maxPlankToBuild = 0;
    /// Percent, 0 to 100.
    int _startBuildChanceRate = 0;
    /// Percent, 0 to 100 (0 still goes one time in a hundred).
    float _moveTowardChestChanceRate = 0;
    /// Also go to build when the carried planks would finish a bridge of the team here
    /// (off by default: only the counts above decide).
    bool _buildWhenCarryingEnough = false;
    /// Seconds of looking without finding a plank after which a racer that carries any
    /// goes to build with them, and one that carries none decides afresh (0: never; it
    /// keeps looking).
    float _maxLookingTimeBeforeBuild = 0;

    bool canSearch() const { return _canSearch; }

    void OnEnter(StateController& controller) override;
    void OnUpdate() override;
    void OnExit() override;
    const char* name() const override { return "SearchingForPlank"; }

    bool ChooseIfGoToBuild();
    bool ChooseIfGoToChest();
    void SetRandomDestination();
    /// Nearest plank of the racer's team in the zone (straight-line distance; ties go to
    /// the one listed first); none when there is none.
    BridgePlank* SearchForNearestPlank();
    engine::Routine ApplyDelayBeforeSearching();

    template <class R>
    static void Reflect(R& r) {
        State::Reflect(r);
        r.Field("_minDelayBeforeSearching", &SearchingForPlankState::_minDelayBeforeSearching);
        r.Field("_maxDelayBeforeSearching", &SearchingForPlankState::_maxDelayBeforeSearching);
        r.Field("_moveSpeed", &SearchingForPlankState::_moveSpeed);
        r.Field("_moveToTimeOut", &SearchingForPlankState::_moveToTimeOut);
        r.Field("_minPlankToBuild", &SearchingForPlankState::_minPlankToBuild);
        r.Field("_maxPlankToBuild", &SearchingForPlankState::_maxPlankToBuild);
        r.Field("_startBuildChanceRate", &SearchingForPlankState::_startBuildChanceRate);
        r.Field("_moveTowardChestChanceRate", &SearchingForPlankState::_moveTowardChestChanceRate);
        r.Field("_buildWhenCarryingEnough", &SearchingForPlankState::_buildWhenCarryingEnough);
        r.Field("_maxLookingTimeBeforeBuild", &SearchingForPlankState::_maxLookingTimeBeforeBuild);
    }

private:
    /// The racer's zone, or (while it has none yet) the zone nearest to it.
    MapZone* SearchZone() const;
    /// True when the racer's team has bridges here and every one of them is full: it
    /// should cross, not gather.
    bool OnlyFinishedBridgesHere() const;
    /// A zone without a bridge of the racer's team (the win zone) has nothing to build.
    bool HasBridgesHere() const;
    /// The fewest planks still missing on an unfinished bridge of the team here (a large
    /// number when there is none).
    int PlanksToFinishABridge() const;

    bool _canSearch = false;
    float _currentTime = 0;
    float _lookingSince = 0;
    engine::ListenerId _reachedListener = 0;
};

}  // namespace game
