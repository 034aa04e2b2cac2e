#pragma once
#include "engine/core/Event.h"
#include "game/core/BVBehaviour.h"

namespace game {

class BridgePlank;
class TeamSetter;
class MapZone;

/// A spot in a zone that holds at most one plank: once it is picked up, the spot draws a
/// new team, waits `_timer` seconds and puts a new plank of that team in place. A spot
/// set to keep its team always offers its own TeamSetter's team instead, so that a map
/// can promise every colour some planks in every zone, even to the last racer there.
class PlankSpawner : public BVBehaviour {
public:
    float _timer = 0;
    int _numberOfTeams = 0;
    bool _keepTeam = false;
    engine::Ref<BridgePlank> _plankTemplate;
    engine::Ref<MapZone> mapZone;

    BridgePlank* currentPlank() const { return _currentPlank.get(); }
    TeamSetter* teamSetter() const { return _teamSetter.get(); }

    void SpawnRandomPlank();
    void SetRandomTeam();
    void StartTimer();
    engine::Routine StartTimerRoutine();

    void Awake() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_timer", &PlankSpawner::_timer);
        r.Field("_numberOfTeams", &PlankSpawner::_numberOfTeams);
        r.Field("_keepTeam", &PlankSpawner::_keepTeam);
        r.Field("_plankTemplate", &PlankSpawner::_plankTemplate);
    }

private:
    engine::Ref<TeamSetter> _teamSetter;
    engine::Ref<BridgePlank> _currentPlank;
    engine::ListenerId _pickedListener = 0;
};

}  // namespace game
