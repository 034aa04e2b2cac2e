#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ObjectRecycler.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Scene;
class SceneObject;
class Transform;
}  // namespace engine

namespace game {

class BridgePlank;

/// Idle planks of a map, made over its first frames so that a plank spawning in a race is
/// a reused object, not a template copy. Pooled planks wait inactive under one holder
/// object of the map and die with it. A pooled plank that is destroyed (sunk in the water)
/// comes back here instead of being freed: handles to it read as none, as for any destroyed
/// object, and its next spawn wakes it as a fresh copy. An exhausted pool grows, with a
/// warning.
class PlankPool : public engine::ObjectRecycler {
public:
    PlankPool() = default;
    PlankPool(const PlankPool&) = delete;
    PlankPool& operator=(const PlankPool&) = delete;
    ~PlankPool() override { Release(); }

    /// The inactive object under which idle planks wait (a child of the map).
    void SetHolder(engine::SceneObject& holder) { _holder = &holder; }
    /// Makes sure at least `count` copies of `proto` are idle. Each new copy is brought to
    /// life once and put to sleep again, so that its first spawn in the race finds its
    /// physics and render slots ready.
    void Reserve(const BridgePlank& proto, int count);

    /// Makes `count` more idle copies of `proto` (as Reserve does).
    void Grow(const BridgePlank& proto, int count);
    /// As Reserve, but the copies are made later, by FillPending, a few a frame.
    void ReserveLater(const BridgePlank& proto, int count);
    /// Makes up to `budget` of the copies asked for by ReserveLater; returns how many are
    /// still to come.
    int FillPending(int budget);
    /// Readies what the planks of `proto` coming back take, so that it allocates nothing.
    void ReadyReturns(const BridgePlank& proto);

    /// A plank of `proto` at `position`/`rotation` under `parent`, in the state a fresh copy
    /// of the template has (its team is the caller's to set); none without a holder.
    BridgePlank* Take(const BridgePlank& proto, engine::Vector3 position, engine::Quaternion rotation,
                      engine::Transform* parent);

    /// Idle planks of `proto`.
    int IdleCount(const BridgePlank& proto) const;
    /// Planks of `proto` made so far, idle or in use.
    int TotalCount(const BridgePlank& proto) const;

    /// While set, a Take from an empty pool makes a copy in place (counted as the pool's)
    /// instead of growing the pool with a warning: for the planks a map asks for as it loads.
    void SetMadeInPlace(bool on) { _madeInPlace = on; }

    /// Takes back a destroyed pooled plank (see engine::ObjectRecycler).
    bool Recycle(engine::SceneObject& root) override;
    /// Planks still out are freed when destroyed from now on (the pool is going away).
    void Release();

    /// The pool of the map above `t` (none outside a map).
    static PlankPool* Of(const engine::Transform* t);
    /// A plank from the pool of the map above `parent` (or of the current map), or a plain
    /// template copy in `scene` without one.
    static BridgePlank* Spawn(engine::Scene& scene, const BridgePlank& proto, engine::Vector3 position,
                              engine::Quaternion rotation, engine::Transform* parent);

private:
    struct Bucket {
        const BridgePlank* proto = nullptr;
        std::vector<engine::Ref<BridgePlank>> idle;
        int total = 0;
        int pending = 0;  // copies asked for by ReserveLater, not made yet
    };
    Bucket* Find(const BridgePlank& proto);
    Bucket& FindOrAdd(const BridgePlank& proto);
    const Bucket* Find(const BridgePlank& proto) const;
    void Fill(Bucket& b, int count);
    void Own(BridgePlank& plank, Bucket& b);

    engine::Ref<engine::SceneObject> _holder;
    std::vector<Bucket> _buckets;
    std::vector<engine::Ref<engine::SceneObject>> _made;  // every plank marked as coming back here
    bool _madeInPlace = false;
};

}  // namespace game
