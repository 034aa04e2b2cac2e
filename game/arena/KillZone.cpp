/*
 * Handles what falls into the water. Planks go to SinkPlank and are destroyed; a Killable goes to
 * KillKillable, which makes the splash and sound and leaves the outcome to OnKill. Solid contacts
 * look only for a Killable, while trigger contacts sort out planks first.
 */
#include "game/arena/KillZone.h"

#include <nlohmann/json.hpp>

#include "engine/core/ObjectPool.h"
#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "engine/physics/Collider.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/arena/BridgePlank.h"
#include "game/arena/Killable.h"
#include "game/arena/Map.h"
#include "game/core/Game.h"

namespace game {

LUMBER_COMPONENT(KillZone);

void KillZone::OnCollisionEnter(engine::Collider& other) {
    if (Killable* k = other.object().GetComponent<Killable>()) KillKillable(*k);
}

void KillZone::OnTriggerEnter(engine::Collider& other) {
    if (other.isTrigger()) return;
    // The tag is read from the touched collider's object, while the plank component may sit on a
    // parent. A tagged object never reaches the Killable check.
    if (other.object().tag() == "Plank") {
        if (BridgePlank* plank = other.object().GetComponentInParent<BridgePlank>()) SinkPlank(*plank);
        return;
    }
    if (Killable* k = other.object().GetComponent<Killable>()) KillKillable(*k);
}

void KillZone::SinkPlank(BridgePlank& plank) {
    if (engine::Trace::enabled())
        engine::Trace::Emit("sink", {{"plank", plank.object().name()}, {"team", TeamName(plank.team())}});
    if (engine::SceneObject* vfx = _onCollisionVFX.get()) {
        engine::Vector3 at = plank.transform().position();
        // The splash keeps the plank's x and z but takes the zone's height: a plank at (3, -2, 7)
        // in a zone at height -1 splashes at (3, -1, 7).
        at.y = transform().position().y;
        Game* g = game();
        Map* map = g ? g->map() : nullptr;
        scene().pool().Spawn(*vfx, at, vfx->transform().rotation(), map ? &map->transform() : nullptr);
    }
    // Taken by the water: its zone forgets it and its spawner makes the next one.
    if (!plank.IsPicked()) plank.onPicked.Invoke();
    scene().Destroy(&plank.object());
}

void KillZone::KillKillable(Killable& killable) {
    engine::Vector3 at = killable.transform().position();
    at.y = transform().position().y;
    if (engine::Trace::enabled())
        engine::Trace::Emit("kill", {{"object", killable.object().name()}});
    if (engine::SceneObject* vfx = _onCollisionVFX.get()) {
        Game* g = game();
        Map* map = g ? g->map() : nullptr;
        scene().pool().Spawn(*vfx, at, vfx->transform().rotation(), map ? &map->transform() : nullptr);
    }
    PlaySoundEffect("Water", 0.8f, 1, &killable.transform(), 20);
    // Comes last, since OnKill may destroy the object whose place the sound uses.
    killable.OnKill();
}

}  // namespace game
