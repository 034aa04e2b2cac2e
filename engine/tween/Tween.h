#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/SmallFunction.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Ease.h"

namespace engine {

class TweenSystem;
struct Life;

/// A tween's update and completion callback: one capturing a few handles is stored
/// without touching the heap.
using TweenCallback = SmallFunction<void()>;
/// A getter or setter of a tweened value (a lambda holding a handle fits inline).
template <class T>
using TweenGetter = SmallFunction<T()>;
template <class T>
using TweenSetter = SmallFunction<void(T)>;
/// What a custom tween runs each update: large enough for a getter, a setter and the
/// values between them.
using TweenApply = SmallFunction<void(float eased, bool start), 176>;

/// How a tween with more than one loop plays them: each loop from the start again, or
/// back and forth (every second loop runs backwards).
enum class LoopType { Restart, Yoyo };

/// Which clock drives a tween: the frame update in game time (slowed and stopped by the
/// time scale), the physics step, or real time (ignores the time scale).
enum class UpdateMode { Normal, Fixed, RealTime };

/// Handle to one running tween, returned by the Tweens helpers; set it up by chaining:
/// `Tweens::Scale(t, 1.25f, 0.2f).SetLoops(2, LoopType::Yoyo).OnComplete([] { ... })`.
/// Calls on a handle whose tween has ended (completed, killed, or its target destroyed)
/// do nothing. Start values are read on the tween's first update, after its delay.
class Tween {
public:
    Tween() = default;

    /// Progress curve (OutQuad when never set).
    Tween& SetEase(Ease ease);
    /// `count` loops in all (1 = play once, -1 = forever).
    Tween& SetLoops(int count, LoopType type = LoopType::Restart);
    Tween& SetUpdate(UpdateMode mode);
    /// Shorthand for SetUpdate(RealTime) when `ignoreTimeScale`, else Normal.
    Tween& SetUpdate(bool ignoreTimeScale) { return SetUpdate(ignoreTimeScale ? UpdateMode::RealTime : UpdateMode::Normal); }
    /// Seconds (on the tween's own clock) before it starts.
    Tween& SetDelay(float seconds);
    /// Called after every update that moved the tween.
    Tween& OnUpdate(TweenCallback fn);
    /// Called once when the last loop ends (or on Kill(true)).
    Tween& OnComplete(TweenCallback fn);

    /// Plays a move, scale or look-at tween again from the start, toward `to` over
    /// `duration`, as a new one started now would: its start values are read on its next
    /// update and it runs after the tweens already running. Ease, loops, clock and callbacks
    /// stay; a delay does not come back. Cheaper than a kill and a new tween when the end
    /// moves every step. Other kinds of tween are left alone.
    Tween& Retarget(Vector3 to, float duration);
    /// Stops the tween; with `complete` it first jumps to its end value and runs its
    /// completion callback (not for endless loops, which have no end).
    void Kill(bool complete = false);
    /// True while the tween runs or waits for its delay.
    bool IsActive() const;
    /// Seconds played in the current loop.
    float Elapsed() const;
    /// Loops finished so far.
    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }

private:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::shared_ptr<Life> systemLife, std::uint32_t index, std::uint32_t generation)
        : system_(system), systemLife_(std::move(systemLife)), index_(index), generation_(generation) {}
    TweenSystem* System() const;

    TweenSystem* system_ = nullptr;
    std::shared_ptr<Life> systemLife_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace engine
