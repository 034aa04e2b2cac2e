/*
 * Turns a racer's contact with the bridge into a laid plank. A contact, direct or relayed by the
 * trigger child, passes the checks in OnTriggerEnter, takes the top plank off the racer's stack,
 * hands it to AddPlankToBridge and then shrinks the trigger. The plank list is the shared state:
 * its size picks the next slot, decides when the bridge is full and tells RescaleTrigger when to
 * switch the trigger off.
 */
#include "game/arena/Bridge.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/arena/TeamSetter.h"

namespace game {

LUMBER_COMPONENT(Bridge);
LUMBER_COMPONENT(BridgeTrigger);

using engine::Vector3;

Team Bridge::team() const { return _teamSetter ? _teamSetter->team() : Team::None; }

void Bridge::Awake() {
    BVBehaviour::Awake();
    // Laying a plank then takes no room from the heap.
    _planksOnBridge.reserve(static_cast<std::size_t>(std::max(0, _length)));
    transform().ReserveChildren(transform().children().size() + static_cast<std::size_t>(std::max(0, _length)));
    // Ten slots of 2.5 give a span of 25: the trigger sits at z 25 with a z scale of 1 +
    // ceil(12.5) = 14. RescaleTrigger takes 1.25 off per plank, which leaves 1.5 after the tenth,
    // so the scale stays above zero.
    if (engine::Transform* c = _collider.get()) {
        float span = _plankSteps * static_cast<float>(_length);
        c->setLocalPosition({0, 0, span});
        c->setLocalScale({1, 1, 1 + std::ceil(span * 0.5f)});
    }
    SetBarrierLayer();
}

void Bridge::SetBarrierLayer() {
    if (!_teamBarrier) return;
    const char* name = nullptr;
    switch (team()) {
        case Team::Red: name = "TeamRed"; break;
        case Team::Blue: name = "TeamBlue"; break;
        case Team::Green: name = "TeamGreen"; break;
        case Team::Yellow: name = "TeamYellow"; break;
        default: return;
    }
    engine::Resources* r = scene().resources();
    int layer = r ? r->layers().NameToLayer(name) : -1;
    if (layer >= 0) _teamBarrier->setLayer(layer);
}

void Bridge::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger() || IsFull()) return;
    TeamPlayer* player = other.object().GetComponent<TeamPlayer>();
    if (!player || player->team() != team() || !player->stack) return;
    // Looked at before anything is taken, so a racer with an empty stack leaves the trigger's size
    // alone.
    if (!player->stack->GetLastPlank()) return;
    BridgePlank* plank = player->stack->RemoveLastPlank();
    AddPlankToBridge(plank, player->isMainPlayer);
    RescaleTrigger();
    if (player->isMainPlayer)
        PlaySoundEffect("WooshSoft", 1, PitchRange{0.8f, 1.2f});
}

void Bridge::AddPlankToBridge(BridgePlank* plank, bool isPlayer) {
    if (!plank) return;
    // Counted before the plank joins the list, so it is the slot's index: with steps of 2.5 the
    // first centre is at 1.25, the second at 3.75.
    const int n = plankCount();
    plank->onPlacedIntoBridge.Invoke();
    plank->transform().SetParent(&transform(), true);
    // The plank may be gone before the 0.25 s move ends, so the callback holds a Ref and tests it.
    engine::Ref<BridgePlank> keep(plank);
    engine::Tweens::LocalMove(plank->transform(), {0, 0, _plankSteps * 0.5f + _plankSteps * static_cast<float>(n)},
                              0.25f)
        .OnComplete([keep] {
            if (!keep) return;
            keep->EnableCollider(true);
            keep->EnablePlayerCollision(true);
        });
    engine::Tweens::LocalRotate(plank->transform(), engine::Quaternion::identity(), 0.25f);
    float w = static_cast<float>(_width);
    engine::Tweens::Scale(plank->transform(), Vector3{w, w, _plankSteps * 2}, 0.25f);
    _planksOnBridge.emplace_back(plank);
    if (engine::Trace::enabled())
        engine::Trace::Emit("bridge", {{"bridge", object().name()},
                                       {"team", TeamName(team())},
                                       {"count", plankCount()},
                                       {"length", _length}});
    if (IsFull()) {
        if (_leftConfettiVFX) _leftConfettiVFX->Play();
        if (_rightConfettiVFX) _rightConfettiVFX->Play();
        if (isPlayer)
            PlaySoundEffect("BridgeClear");
    }
}

void Bridge::RescaleTrigger() {
    engine::Transform* c = _collider.get();
    if (!c) return;
    Vector3 s = c->localScale();
    s.z -= _plankSteps * 0.5f;
    c->setLocalScale(s);
    // Needs the new plank already in the list, so that the last one switches the trigger off.
    if (plankCount() >= _length) c->object().SetActive(false);
}

void BridgeTrigger::OnTriggerEnter(engine::Collider& other) {
    if (Bridge* b = object().GetComponentInParent<Bridge>()) b->OnTriggerEnter(other);
}

}  // namespace game
