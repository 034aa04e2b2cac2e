#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/BVBehaviour.h"

namespace engine {
class Collider;
class MeshRenderer;
class Rigidbody;
class SceneObject;
class SphereCollider;
}  // namespace engine

namespace game {

class BombSpawner;

/// A bomb standing on its spawn point. A racer that runs into it kicks it away and arms
/// it: `explosionDelay` one-second beeps with a red flash, then the explosion, whose blast
/// sphere knocks every plank off the racers inside it for a quarter of a second.
class Bomb : public BVBehaviour {
public:
    /// Countdown steps (one second each) left before the explosion.
    int explosionDelay = 3;
    /// Radius of the blast sphere.
    float radius = 7;
    /// The visible body: its colour flashes red, and it goes at the explosion.
    engine::Ref<engine::MeshRenderer> model;
    /// The blast sphere; disabled until the explosion.
    engine::Ref<engine::SphereCollider> _collTrigger;
    /// Explosion effect, played under the map and removed 2 s later.
    engine::Ref<engine::SceneObject> fxBoom;
    engine::Ref<engine::Rigidbody> rb;

    /// The spawner that made this bomb (set by it).
    BombSpawner* bombSpawner() const { return _bombSpawner.get(); }
    void setBombSpawner(BombSpawner* s) { _bombSpawner = s; }
    /// True once a racer kicked it.
    bool activated() const { return _activated; }
    bool exploded() const { return _exploded; }

    /// One countdown step: a beep and a red flash, then the next step (or the explosion).
    void Activation();
    /// The explosion: sound, effect, blast sphere for 0.25 s, the bomb gone 2.1 s later.
    void Boom();

    void Awake() override;
    void OnCollisionEnter(engine::Collider& other) override;
    void OnTriggerEnter(engine::Collider& other) override;

    template <class R>
    static void Reflect(R& r) {
        BVBehaviour::Reflect(r);
        r.Field("explosionDelay", &Bomb::explosionDelay);
        r.Field("radius", &Bomb::radius);
        r.Field("model", &Bomb::model);
        r.Field("_collTrigger", &Bomb::_collTrigger);
        r.Field("fxBoom", &Bomb::fxBoom);
        r.Field("rb", &Bomb::rb);
    }

private:
    void PlaySound(const char* name, float pitch);
    /// "Zone/Spawner" of the spot this bomb came from, for the trace.
    std::string SpawnerName() const;
    void TraceBlast();

    engine::Ref<BombSpawner> _bombSpawner;
    bool _activated = false;
    bool _exploded = false;
    /// Racers the blast caught, with the planks each lost (for the trace).
    std::vector<std::pair<std::string, int>> _hits;
};

}  // namespace game
