/*
 * Runs a bonus chest from its pop-in to its removal. Awake starts the lifetime countdown and the
 * bar; a racer's touch replaces that countdown with a timed series of planks. Both paths end in
 * Disappear, which raises the static event, shrinks the chest and destroys it. Listeners use the
 * two static events and so need no reference to a particular chest.
 */
#include "game/bonus/BonusChest.h"

#include "engine/anim/Animator.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankPool.h"
#include "game/arena/Map.h"
#include "game/arena/MapZone.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(BonusChest);

using engine::Vector3;

// One event shared by all chests; the function-local static is built on first use, so listeners
// may subscribe before any chest exists.
engine::Action& BonusChest::OnChestAppear() {
    static engine::Action e;
    return e;
}

engine::Action& BonusChest::OnChestDisappear() {
    static engine::Action e;
    return e;
}

void BonusChest::Awake() {
    BVBehaviour::Awake();
    _collider = GetComponent<engine::Collider>();
    std::vector<engine::Animator*> animators;
    object().GetComponentsInChildren(animators, true);
    if (!animators.empty()) _animator = animators.front();

    transform().setLocalScale(Vector3::zero());
    engine::Tweens::Scale(transform(), 1.0f, 0.5f).SetEase(engine::Ease::OutBack);
    // Lifetime countdown, which OpenChest cancels if a racer comes in time.
    StartRoutine(Disappear(_lifeTimeInSeconds));
    SetSliderValue(1);
    _sliderTween = engine::Tweens::Float(this, 1, 0, _lifeTimeInSeconds, [this](float v) { SetSliderValue(v); })
                       .SetEase(engine::Ease::Linear);
    OnChestAppear().Invoke();
}

void BonusChest::SetSliderValue(float v) {
    _sliderValue = v;
    if (engine::Transform* bar = _lifeBar.get()) {
        Vector3 s = bar->localScale();
        s.x = v;
        bar->setLocalScale(s);
    }
}

void BonusChest::OnTriggerEnter(engine::Collider& other) {
    // Only solid colliders can open the chest; a trigger volume passing over it is ignored.
    if (other.isTrigger()) return;
    if (TeamPlayer* p = other.object().GetComponent<TeamPlayer>()) OpenChest(*p);
}

void BonusChest::OpenChest(TeamPlayer& teamPlayer) {
    // Several colliders may touch the chest before it goes, but only the first opening spills
    // planks.
    if (_isOpen) return;
    _isOpen = true;
    // Stops the lifetime countdown from Awake, which could otherwise remove the chest in the
    // middle of the spill. It has to come before GeneratePlanks schedules the new callbacks.
    StopAllRoutines();
    if (engine::Transform* bar = _lifeBar.get()) bar->object().SetActive(false);
    if (engine::Collider* c = _collider.get()) c->setEnabled(false);
    if (engine::Animator* a = _animator.get()) a->SetBool("IsOpen", true);
    PlaySoundEffect("ChestOpen");
    // The upper bound is exclusive: with the defaults 1 and 10 the chest gives 1 to 9 planks.
    int amount = scene().random().Range(_minPlankNumberInclusive, _maxPlankNumberExclusive);
    GeneratePlanks(amount, teamPlayer.team());
}

void BonusChest::GeneratePlanks(int amount, Team team) {
    for (int i = 0; i < amount; ++i)
        GeneratePlank(_delayBeforeFirstSpawn + static_cast<float>(i) * _delayBetweenTwoSpawns, team);
    // The chest leaves one interval after the last plank. With 3 planks and the defaults, they
    // come at 1.0, 1.2 and 1.4 s and Disappear starts at 1.6 s. An amount of zero or less spawns
    // nothing and leaves after the first delay alone.
    InvokeCallback(_delayBeforeFirstSpawn + static_cast<float>(amount > 0 ? amount : 0) * _delayBetweenTwoSpawns,
                   [this] { StartRoutine(Disappear(0)); });
}

void BonusChest::GeneratePlank(float delay, Team team) {
    InvokeCallback(delay, [this, team] { SpawnPlank(team); });
}

void BonusChest::SpawnPlank(Team team) {
    BridgePlank* proto = _bridgePlankTemplate.get();
    Game* g = game();
    Map* map = g ? g->map() : nullptr;
    if (!proto) return;
    Vector3 from = _plankSpawnPoint ? _plankSpawnPoint->position() : transform().position();
    engine::Transform* parent = map ? &map->transform() : transform().parent();
    BridgePlank* plank = PlankPool::Spawn(scene(), *proto, from, engine::Quaternion::identity(), parent);
    Vector3 side = scene().random().insideUnitSphere();
    // Flattened so that the random part pushes only sideways, by at most 3, while the upward
    // impulse is a constant 20.
    side.y = 0;
    if (map && currentZone)
        if (MapZone* zone = map->GetZoneByNumber(currentZone->zoneNumber)) zone->AddPlankToList(plank, zone->zoneNumber);
    plank->SetTeam(team);
    if (engine::Rigidbody* rb = plank->rigidbody()) {
        rb->AddForce(side * 3 + Vector3::up() * 20, engine::ForceMode::Impulse);
        rb->AddTorque(scene().random().insideUnitSphere() * 180, engine::ForceMode::Impulse);
    }
}

engine::Routine BonusChest::Disappear(float delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    if (engine::Transform* bar = _lifeBar.get()) bar->object().SetActive(false);
    if (engine::Collider* c = _collider.get()) c->setEnabled(false);
    // Raised before the shrink, so listeners react while the chest object still exists.
    OnChestDisappear().Invoke();
    // The tween finishes half a second later, so the callback checks this reference in case the
    // chest has already been destroyed by then.
    engine::Ref<BonusChest> self(this);
    engine::Tweens::Scale(transform(), 0.0f, 0.5f).SetEase(engine::Ease::InBack).OnComplete([self] {
        if (self) self->scene().Destroy(&self->object());
    });
}

}  // namespace game
