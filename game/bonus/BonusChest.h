#pragma once
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/tween/Tween.h"
#include "game/arena/Team.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Animator;
class Collider;
class Transform;
}  // namespace engine

namespace game {

class BridgePlank;
class MapZone;
class TeamPlayer;

/// A bonus chest: the first racer to touch it opens it and it spills a random number of
/// that racer's team's planks; unopened it vanishes when its lifetime (real time) is over.
/// A bar shows the time left.
class BonusChest : public BVBehaviour {
public:
    /// Raised when a chest is created (before the manager stores it).
    static engine::Action& OnChestAppear();
    /// Raised when a chest starts to disappear (emptied or timed out).
    static engine::Action& OnChestDisappear();

    float _lifeTimeInSeconds = 30;
    engine::Ref<BridgePlank> _bridgePlankTemplate;
    engine::Ref<engine::Transform> _plankSpawnPoint;
    int _minPlankNumberInclusive = 1;
    int _maxPlankNumberExclusive = 10;
    float _delayBeforeFirstSpawn = 1;
    float _delayBetweenTwoSpawns = 0.2f;
    /// The lifetime bar: its local x scale goes from 1 to 0 (a thin bar on the chest).
    engine::Ref<engine::Transform> _lifeBar;

    /// The zone the chest stands in (set by the manager right after creation).
    engine::Ref<MapZone> currentZone;

    bool isOpen() const { return _isOpen; }
    /// Remaining fraction shown by the bar, 1 to 0.
    float sliderValue() const { return _sliderValue; }

    void OpenChest(TeamPlayer& teamPlayer);
    void GeneratePlanks(int amount, Team team);
    void GeneratePlank(float delay, Team team);
    engine::Routine Disappear(float delay);

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("_lifeTimeInSeconds", &BonusChest::_lifeTimeInSeconds);
        r.Field("_bridgePlankTemplate", &BonusChest::_bridgePlankTemplate);
        r.Field("_plankSpawnPoint", &BonusChest::_plankSpawnPoint);
        r.Field("_minPlankNumberInclusive", &BonusChest::_minPlankNumberInclusive);
        r.Field("_maxPlankNumberExclusive", &BonusChest::_maxPlankNumberExclusive);
        r.Field("_delayBeforeFirstSpawn", &BonusChest::_delayBeforeFirstSpawn);
        r.Field("_delayBetweenTwoSpawns", &BonusChest::_delayBetweenTwoSpawns);
        r.Field("_lifeBar", &BonusChest::_lifeBar);
    }

private:
    void SetSliderValue(float v);
    void SpawnPlank(Team team);

    engine::Ref<engine::Collider> _collider;
    engine::Ref<engine::Animator> _animator;
    float _sliderValue = 1;
    bool _isOpen = false;
    engine::Tween _sliderTween;
};

}  // namespace game
