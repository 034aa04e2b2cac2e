/*
 * Runs a bomb from a racer's first touch to the blast. A collision arms it and starts Activation,
 * which repeats once per second until explosionDelay reaches zero and Boom follows. Boom enables
 * the trigger sphere for a short window, in which OnTriggerEnter knocks the planks off the racers
 * it meets and notes the losses in _hits; TraceBlast reports them when the window closes. The
 * flags _activated and _exploded let each stage begin once per use.
 */
#include "game/bonus/Bomb.h"

#include <nlohmann/json.hpp>

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tweens.h"
#include "game/arena/Map.h"
#include "game/arena/PlankStack.h"
#include "game/arena/TeamPlayer.h"
#include "game/bonus/BombSpawner.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(Bomb);

using engine::Vector3;

namespace {
constexpr float kKickForce = 5000;
constexpr float kSoundRange = 50;
constexpr float kBlastWindow = 0.25f;

nlohmann::json At(Vector3 p) { return {p.x, p.y, p.z}; }
}  // namespace

std::string Bomb::SpawnerName() const {
    BombSpawner* s = bombSpawner();
    if (!s) return "";
    engine::Transform* zone = s->transform().parent();
    return zone ? zone->object().name() + "/" + s->object().name() : s->object().name();
}

void Bomb::PlaySound(const char* name, float pitch) {
    PlaySoundEffect(name, 1, pitch, &transform(), kSoundRange);
}

void Bomb::OnCollisionEnter(engine::Collider& other) {
    if (_activated || other.object().tag() != "Player") return;
    engine::Tweens::Scale(transform(), 1.2f, 0.25f).SetLoops(2, engine::LoopType::Yoyo);
    if (engine::Rigidbody* body = rb.get())
        body->AddForce(other.object().transform().forward() * kKickForce, engine::ForceMode::Force);
    _activated = true;
    if (engine::Trace::enabled())
        engine::Trace::Emit("bomb", {{"event", "arm"}, {"spawner", SpawnerName()}, {"racer", other.object().name()},
                                     {"position", At(transform().position())}});
    Activation();
}

void Bomb::Awake() {
    BVBehaviour::Awake();
    // Unarmed, as a new copy (bombs are reused from the scene's pool).
    _activated = false;
    _exploded = false;
    _hits.clear();
    // The link to the spawner has to be set after Awake, as anything set earlier is dropped here.
    _bombSpawner = nullptr;
    _hits.reserve(8);  // the blast then records its victims without allocating
    transform().ReserveChildren(transform().children().size() + 4);  // its positional sounds ride on it
}

// One countdown step per call: a sound, a wait of one second, then the next call with the delay
// lowered by one. A delay of 3 plays pitches 0.5, 0.75 and 1.5 and explodes on the fourth call,
// about 3 s after arming. Testing for zero first also keeps the pitch from being divided by zero.
void Bomb::Activation() {
    if (explosionDelay <= 0) {
        Boom();
        return;
    }
    PlaySound("BombOn", 1.5f / static_cast<float>(explosionDelay));
    engine::MeshRenderer* body = model.get();
    if (!body) {
        // No model to flash: keep the rhythm with a plain one-second wait.
        InvokeCallback(1, [this] {
            --explosionDelay;
            Activation();
        });
        return;
    }
    // The tween may outlive the bomb or its model, so its callbacks hold Refs and test them before
    // use. Two loops of 0.5 s make the one-second step.
    engine::Ref<Bomb> self(this);
    engine::Ref<engine::MeshRenderer> r(body);
    engine::Tweens::To(
        *body, [r] { return r ? r->color() : engine::Color::red(); },
        [r](engine::Color c) {
            if (r) r->setColor(c);
        },
        engine::Color::red(), 0.5f)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([self] {
            if (!self) return;
            --self->explosionDelay;
            self->Activation();
        });
}

void Bomb::Boom() {
    if (_exploded) return;
    // Set before the sphere is enabled, since OnTriggerEnter ignores contacts until this is true.
    _exploded = true;
    if (BombSpawner* s = bombSpawner()) s->StartSpawn();
    PlaySound("Boom", 1);
    if (engine::Trace::enabled())
        engine::Trace::Emit("bomb", {{"event", "explode"}, {"spawner", SpawnerName()},
                                     {"position", At(transform().position())}, {"radius", radius}});
    if (engine::Rigidbody* body = rb.get()) body->WakeUp();  // a resting body's trigger would sleep too
    engine::SphereCollider* blast = _collTrigger.get();
    if (blast) blast->setEnabled(true);
    if (engine::SceneObject* fx = fxBoom.get()) {
        Game* g = game();
        Map* map = g ? g->map() : nullptr;
        engine::SceneObject* boom = scene().pool().Spawn(*fx, transform().position(), transform().rotation(),
                                                        map ? &map->transform() : nullptr);
        scene().Destroy(boom, 2);
    }
    engine::Ref<Bomb> self(this);
    // The tweened value is unused: the tween serves as a 0.25 s timer that applies the radius and
    // keeps the body awake on each update. At its end the sphere is switched off before the hits
    // are traced.
    engine::Tweens::Float(this, 0, 1, kBlastWindow,
                          [self](float) {
                              if (!self) return;
                              if (engine::SphereCollider* c = self->_collTrigger.get()) c->setRadius(self->radius);
                              if (engine::Rigidbody* body = self->rb.get()) body->WakeUp();
                          })
        .OnComplete([self] {
            if (!self) return;
            if (engine::SphereCollider* c = self->_collTrigger.get()) c->setEnabled(false);
            self->TraceBlast();
        });
    // Hidden, not destroyed: the bomb keeps its template's parts for its next use.
    if (engine::MeshRenderer* m = model.get()) m->object().SetActive(false);
    // The 2.1 s delay outlasts the blast window of 0.25 s, so the closing callback still finds the
    // bomb.
    scene().Destroy(&object(), 2.1f);
}

void Bomb::OnTriggerEnter(engine::Collider& other) {
    // Our blast sphere is the only trigger that counts: a solid of ours inside someone
    // else's trigger reports here too.
    if (!_exploded || other.isTrigger() || other.object().tag() != "Player") return;
    TeamPlayer* tp = other.object().GetComponent<TeamPlayer>();
    PlankStack* stack = tp ? tp->stack.get() : nullptr;
    if (!stack) return;
    // Counted before the ejection, which empties the stack.
    int lost = stack->Count();
    stack->EjectAllPlanks();
    // A racer that meets the blast twice keeps one entry: 7 planks and then 2 more give 9. Entries
    // are matched by object name, so racers sharing a name would share a total.
    for (auto& h : _hits)
        if (h.first == other.object().name()) {
            h.second += lost;
            return;
        }
    _hits.emplace_back(other.object().name(), lost);
}

void Bomb::TraceBlast() {
    if (!engine::Trace::enabled()) return;
    nlohmann::json racers = nlohmann::json::array();
    int total = 0;
    for (const auto& [name, planks] : _hits) {
        racers.push_back({{"racer", name}, {"planks", planks}});
        total += planks;
    }
    engine::Trace::Emit("bomb", {{"event", "blast"}, {"spawner", SpawnerName()}, {"hits", racers}, {"planksLost", total}});
}

}  // namespace game
