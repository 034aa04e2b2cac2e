/*
 * Carries a plank through its states by switching its colliders, body and picked flag. A racer's
 * touch goes through OnTriggerEnter to Pickup, where TakeOff tells the listeners and turns contact
 * and physics off before the stack receives the plank. Awake caches the parts that these switches
 * act on, and a pooled plank is put back by Retired and ResetFrom. The spawn event is shared by
 * all planks, while the picked and placed events belong to one.
 */
#include "game/arena/BridgePlank.h"

#include <nlohmann/json.hpp>

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/tween/Tweens.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/MapZone.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"

namespace game {

LUMBER_COMPONENT(BridgePlank);

engine::Event<BridgePlank*, int>& BridgePlank::OnSpawned() {
    static engine::Event<BridgePlank*, int> e;
    return e;
}

Team BridgePlank::team() const { return _teamSetter ? _teamSetter->team() : Team::None; }

void BridgePlank::TakeParts() {
    _teamSetter = GetComponent<TeamSetter>();
    _rigidbody = GetComponent<engine::Rigidbody>();
    _sphereCollider = GetComponent<engine::SphereCollider>();
}

void BridgePlank::Retired() {
    onPicked.Clear();
    onPlacedIntoBridge.Clear();
    mapZone = nullptr;
    TakeParts();
}

void BridgePlank::Awake() {
    BVBehaviour::Awake();
    TakeParts();
    // The solid box sits below a child, and the first one found is kept; ResetFrom searches the
    // template in the same order so that both mean the same box.
    for (engine::Transform* c : transform().children()) {
        if (engine::BoxCollider* box = c->object().GetComponentInChildren<engine::BoxCollider>(true)) {
            _boxCollider = box;
            break;
        }
    }
    SetRandomVisual();
    transform().ReserveChildren(transform().children().size() + 2);  // a positional sound may ride along
}

void BridgePlank::ResetFrom(const BridgePlank& proto) {
    // The template never woke up: read its parts, not its cached references.
    engine::Tweens::Kill(transform());
    onPicked.Clear();
    onPlacedIntoBridge.Clear();
    mapZone = nullptr;
    transform().setLocalScale(proto.transform().localScale());
    const auto* sphere = proto.GetComponent<engine::SphereCollider>();
    SetAsPickable(!sphere || sphere->enabled());
    if (_boxCollider) {
        const engine::BoxCollider* box = nullptr;
        for (const engine::Transform* c : proto.transform().children())
            if ((box = c->object().GetComponentInChildren<engine::BoxCollider>(true))) break;
        // A template without a box counts as an enabled one. The layer is copied too, as
        // EnablePlayerCollision may have changed it.
        _boxCollider->setEnabled(!box || box->enabled());
        if (box) _boxCollider->object().setLayer(box->object().layer());
    }
    if (engine::Rigidbody* rb = _rigidbody.get()) {
        const auto* p = proto.GetComponent<engine::Rigidbody>();
        rb->setVelocity({});
        rb->setAngularVelocity({});
        // If the template has no body, this one becomes kinematic without gravity.
        rb->setIsKinematic(!p || p->isKinematic());
        rb->setUseGravity(p && p->useGravity());
    }
}

// The zone must be set before the first frame, or listeners get -1.
void BridgePlank::Start() { OnSpawned().Invoke(this, mapZone ? mapZone->zoneNumber : -1); }

void BridgePlank::SetRandomVisual() {
    if (_visuals.empty()) return;
    for (auto& v : _visuals)
        if (v) v->object().SetActive(false);
    // The drawn number is used as an index, so it must stay below the size; if it lands on an
    // empty entry, no visual is shown.
    int i = scene().random().Range(0, static_cast<int>(_visuals.size()));
    if (engine::Transform* v = _visuals[static_cast<std::size_t>(i)].get()) v->object().SetActive(true);
}

void BridgePlank::SetTeam(Team newTeam) {
    if (_teamSetter) _teamSetter->SetupTeam(newTeam, false);
}

void BridgePlank::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger() || _isPicked) return;
    TeamPlayer* player = other.object().GetComponent<TeamPlayer>();
    if (!player || player->team() != team()) return;
    Pickup(*player);
}

void BridgePlank::TakeOff() {
    // Listeners run before the flag changes, so on a pickup by contact IsPicked still reads false
    // for them.
    onPicked.Invoke();
    SetAsPickable(false);
    EnablePhysic(false);
}

void BridgePlank::Pickup(TeamPlayer& player) {
    TakeOff();
    if (player.stack) player.stack->AddToStack(this);
    if (engine::Trace::enabled())
        engine::Trace::Emit("pickup", {{"racer", player.object().name()},
                                       {"team", TeamName(player.team())},
                                       {"plank", object().name()}});
    if (player.isMainPlayer)
        PlaySoundEffect("Pop", 1, PitchRange{0.6f, 1.0f});
}

// Does not look at the team or the picked flag; that is left to the caller.
void BridgePlank::Pickup(PlankStack& plankStack) {
    TakeOff();
    plankStack.AddToStack(this);
    PlaySoundEffect("Pop", 1, PitchRange{0.6f, 1.0f}, &transform(), 10);
}

void BridgePlank::SetAsPickable(bool pickable) {
    _isPicked = !pickable;
    if (_sphereCollider) _sphereCollider->setEnabled(pickable);
}

void BridgePlank::EnablePhysic(bool enable) {
    if (_boxCollider) _boxCollider->setEnabled(enable);
    if (_rigidbody) {
        _rigidbody->setIsKinematic(!enable);
        _rigidbody->setUseGravity(enable);
    }
}

void BridgePlank::EnableCollider(bool enable) {
    if (_boxCollider) _boxCollider->setEnabled(enable);
}

void BridgePlank::EnablePlayerCollision(bool enable) {
    if (_boxCollider) _boxCollider->object().setLayer(enable ? 0 : 6);
}

void BridgePlank::OnDestroy() {
    BVBehaviour::OnDestroy();
    onPicked.Clear();
    onPlacedIntoBridge.Clear();
}

void BridgePlank::OnApplicationQuit() {
    BVBehaviour::OnApplicationQuit();
    // The event is static and outlives the planks, so the first plank to quit empties it for all
    // of them.
    OnSpawned().Clear();
}

}  // namespace game
