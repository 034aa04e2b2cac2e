#pragma once
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

class Time;

/// What a suspended routine waits for.
struct RoutineWait {
    enum class Kind { None, Frames, GameTime, RealTime, Predicate, Child };
    Kind kind = Kind::None;
    double until = 0;      // GameTime / RealTime: resume when the clock reaches it
    long frame = 0;        // frame in which the wait began (never resume in the same frame)
    std::function<bool()> predicate;
    std::coroutine_handle<> child;
};

/// Waits for the next frame (`co_await NextFrame{}`).
struct NextFrame {};
/// Waits `seconds` of game time (scaled; stands still at time scale 0).
struct WaitForSeconds { float seconds; };
/// Waits `seconds` of real time (unaffected by the time scale).
struct WaitForSecondsRealtime { float seconds; };
/// Resumes on the first frame where `predicate` returns true.
struct WaitUntil { std::function<bool()> predicate; };
/// Resumes on the first frame where `predicate` returns false.
struct WaitWhile { std::function<bool()> predicate; };

/// A timed routine: a coroutine that the scene resumes from the frame loop, after the
/// per-frame updates. Written as `Routine Foo() { ...; co_await WaitForSeconds{1}; ... }`.
/// Awaiting another Routine runs it to completion first.
class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        // Frames come from a per-thread pool by size, so starting a routine in a running
        // race allocates nothing once the pool has warmed up.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        RoutineWait wait;
        const Time* time = nullptr;
        long* frameCounter = nullptr;

        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }

        struct WaitAwaiter {
            bool ready = false;
            bool await_ready() const noexcept { return ready; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const noexcept {}
        };
        WaitAwaiter await_transform(NextFrame);
        WaitAwaiter await_transform(WaitForSeconds w);
        WaitAwaiter await_transform(WaitForSecondsRealtime w);
        WaitAwaiter await_transform(WaitUntil w);
        WaitAwaiter await_transform(WaitWhile w);
        WaitAwaiter await_transform(Routine&& child);
    };

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    Handle release() { return std::exchange(h_, {}); }

    /// Advances a routine (and the child it awaits) if its wait is over. Returns true
    /// when the routine has finished. `frame` is the current frame number.
    static bool Step(Handle h, const Time& time, long frame);
    /// Destroys a routine frame together with the child it awaits.
    static void Destroy(Handle h);

private:
    Handle h_;
};

/// Identifies a started routine so that it can be stopped.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

}  // namespace engine
