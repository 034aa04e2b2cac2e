#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"
#include "game/core/Game.h"

namespace engine {
class ParticleSystem;
}

namespace game {

class TeamSetter;
class PlankStack;
class MapZone;
class Bridge;
class BridgePlank;

/// A racer's brain that the win zone can stop (the AI racers' state machines).
class IRaceStoppable {
public:
    virtual ~IRaceStoppable() = default;
    virtual void StopRacing() = 0;
};

/// What the arena rules know of a racer, human or AI: team, stack, current zone with that
/// zone's bridges of the team, teleporting and winning.
class TeamPlayer : public BVBehaviour {
public:
    engine::Action onChangeMapZone;
    bool isMainPlayer = false;
    engine::Ref<PlankStack> stack;
    std::vector<engine::Ref<Bridge>> currentBridges;
    engine::Ref<engine::ParticleSystem> _spawnVFX;
    /// Confetti over the racer when it wins the race.
    engine::Ref<engine::ParticleSystem> _winVFX;

    Team team() const;
    TeamSetter* teamSetter() const { return _teamSetter.get(); }
    MapZone* currentMapZone() const { return _currentMapZone.get(); }
    void setCurrentMapZone(MapZone* z);

    /// A random bridge of the current zone that is not full; logs and returns none otherwise.
    Bridge* GetRandomUncompletedBridge();
    void TeleportPlayer(engine::Vector3 newPosition);
    void PickUpPlank(BridgePlank* plank);
    void PlayerWin();
    /// Puts the racer on its team's racer layer ("RacerRed"...), which its team's bridge
    /// barriers let through and the other teams' barriers stop.
    void ApplyTeamLayer();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("isMainPlayer", &TeamPlayer::isMainPlayer);
        r.Field("_spawnVFX", &TeamPlayer::_spawnVFX);
        r.Field("_winVFX", &TeamPlayer::_winVFX);
    }

private:
    void OnGameStateChange(Game::States newState);
    engine::Ref<TeamSetter> _teamSetter;
    engine::Ref<MapZone> _currentMapZone;
};

}  // namespace game
