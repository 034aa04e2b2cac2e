#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

namespace engine {

class Scene;
class Transform;

/// What a tween drives (see TweenSpec).
enum class TweenKind : std::uint8_t {
    Position,       ///< world position of `transform` (masked by `axes`)
    LocalPosition,  ///< local position (masked by `axes`)
    Rotation,       ///< world rotation, shortest way
    LocalRotation,  ///< local rotation, shortest way
    LookAtY,        ///< turns about world up only until forward faces `to`
    LocalScale,     ///< local scale (masked by `axes`)
    Shake,          ///< local position shaken around its start
    Custom,         ///< calls `apply` with the eased progress
    Call,           ///< nothing to drive: completes after its duration (delayed calls)
};

/// Description of a new tween, filled by the Tweens helpers.
struct TweenSpec {
    TweenKind kind = TweenKind::Custom;
    /// Identity used by kill-by-target and CountOf (null: only its handle reaches it).
    const void* key = nullptr;
    /// Liveness of the target: once it reads dead the tween ends silently.
    std::shared_ptr<Life> life;
    Transform* transform = nullptr;
    Vector3 to;
    Quaternion toRotation;
    /// Axis mask for positions and scale: bit 0 x, bit 1 y, bit 2 z.
    std::uint8_t axes = 7;
    float duration = 0;
    UpdateMode mode = UpdateMode::Normal;
    /// Custom tweens: gets the eased progress; `start` is true on the first call, when the
    /// tween should read its start value.
    TweenApply apply;
    // Shakes.
    Vector3 strength;
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    TweenCallback onComplete;
};

/// Runs the scene's tweens: normal ones after the per-frame updates (game time),
/// physics-step ones in each physics step, real-time ones after the per-frame updates on
/// the unscaled clock. Tween records are pooled, so updating allocates nothing.
class TweenSystem : public SceneSystem {
public:
    TweenSystem();
    ~TweenSystem() override;

    /// The scene's tween system, created on first use.
    static TweenSystem& Of(Scene& scene);

    Tween Start(TweenSpec spec);
    /// Kills every tween whose key is `key`; returns how many.
    int Kill(const void* key, bool complete = false);
    int CountOf(const void* key) const;
    /// Running tweens (all clocks).
    int activeCount() const;

    /// Draws for shakes (seeded, so runs repeat).
    Random& random() { return random_; }

    void OnFixedStep(Scene& scene, float dt) override;
    void OnAfterUpdate(Scene& scene) override;
    void OnShutdown(Scene& scene) override;
    int order() const override { return -100; }

private:
    friend class Tween;
    struct Record;
    struct Impl;

    Record* Find(std::uint32_t index, std::uint32_t generation);
    const Record* Find(std::uint32_t index, std::uint32_t generation) const;
    void Advance(int list, float dt);
    void Step(Record& r, float dt);
    void Begin(Record& r);
    void Apply(Record& r, float eased);
    void Finish(Record& r, bool runCallback);
    void KillRecord(Record& r, bool complete);
    void Retarget(std::uint32_t index, Vector3 to, float duration);
    void Compact(int list);

    std::unique_ptr<Impl> impl_;
    std::shared_ptr<Life> life_;
    Random random_{0x7e3e};
};

}  // namespace engine
