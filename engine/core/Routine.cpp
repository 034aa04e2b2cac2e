#include "engine/core/Routine.h"

#include <new>
#include <utility>

#include "engine/core/Time.h"

namespace engine {

using Kind = RoutineWait::Kind;

namespace {
long CurrentFrame(const Routine::promise_type& p) { return p.frameCounter ? *p.frameCounter : 0; }

// Free frames by size class (64-byte steps up to 2 KiB); larger frames go to the heap.
// Frames come in blocks of kBlock, so a burst of timed callbacks (a bomb throwing a whole
// stack starts dozens at once) costs one allocation at most, and none once a block has room.
constexpr std::size_t kStep = 64, kClasses = 32, kBlock = 128;
struct FreeFrame {
    FreeFrame* next;
};
struct alignas(kStep) Block {
    Block* next;
};
struct FramePool {
    FreeFrame* free[kClasses] = {};
    Block* blocks = nullptr;
    bool alive = true;  // false once the thread's pool is gone: late frames are left alone
    ~FramePool() {
        alive = false;
        while (blocks) ::operator delete(std::exchange(blocks, blocks->next));
    }
};
thread_local FramePool t_frames;

std::size_t ClassOf(std::size_t size) { return (size + kStep - 1) / kStep - 1; }
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t c = ClassOf(size);
    if (c >= kClasses || !t_frames.alive) return ::operator new(size);
    if (FreeFrame* f = t_frames.free[c]) {
        t_frames.free[c] = f->next;
        return f;
    }
    // A miss means more of these run at once than ever before: a new block of them.
    const std::size_t frameSize = (c + 1) * kStep;
    auto* block = static_cast<Block*>(::operator new(sizeof(Block) + kBlock * frameSize));
    block->next = t_frames.blocks;
    t_frames.blocks = block;
    auto* first = reinterpret_cast<unsigned char*>(block + 1);
    for (std::size_t i = 1; i < kBlock; ++i) {
        auto* spare = reinterpret_cast<FreeFrame*>(first + i * frameSize);
        spare->next = t_frames.free[c];
        t_frames.free[c] = spare;
    }
    return first;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    std::size_t c = ClassOf(size);
    if (c >= kClasses) {
        ::operator delete(frame);
        return;
    }
    if (!t_frames.alive) return;  // its block went with the pool
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_frames.free[c];
    t_frames.free[c] = f;
}

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
    wait = RoutineWait{Kind::Frames, 0, CurrentFrame(*this), {}, {}};
    return {};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    double now = time ? time->timeAsDouble() : 0;
    wait = RoutineWait{Kind::GameTime, now + w.seconds, CurrentFrame(*this), {}, {}};
    return {};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    double now = time ? time->unscaledTimeAsDouble() : 0;
    wait = RoutineWait{Kind::RealTime, now + w.seconds, CurrentFrame(*this), {}, {}};
    return {};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitUntil w) {
    wait = RoutineWait{Kind::Predicate, 0, CurrentFrame(*this), std::move(w.predicate), {}};
    return {};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(WaitWhile w) {
    auto p = std::move(w.predicate);
    wait = RoutineWait{Kind::Predicate, 0, CurrentFrame(*this), [p]() { return !p(); }, {}};
    return {};
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Routine&& child) {
    Handle h = child.release();
    wait = RoutineWait{Kind::Child, 0, CurrentFrame(*this), {}, h};
    if (h) {
        h.promise().time = time;
        h.promise().frameCounter = frameCounter;
        h.resume();  // a child runs at once up to its first wait, as a started routine does
        if (h.done()) {
            h.destroy();
            wait.child = {};
            wait.kind = Kind::None;
            return {true};  // finished synchronously: the parent goes on without suspending
        }
    }
    return {};
}

void Routine::Destroy(Handle h) {
    if (!h) return;
    RoutineWait& w = h.promise().wait;
    if (w.kind == Kind::Child && w.child) Destroy(Handle::from_address(w.child.address()));
    h.destroy();
}

bool Routine::Step(Handle h, const Time& time, long frame) {
    if (!h || h.done()) return true;
    RoutineWait& w = h.promise().wait;
    switch (w.kind) {
        case Kind::None:
            break;
        case Kind::Frames:
            if (frame <= w.frame) return false;
            break;
        case Kind::GameTime:
            if (frame <= w.frame || time.timeAsDouble() < w.until) return false;
            break;
        case Kind::RealTime:
            if (frame <= w.frame || time.unscaledTimeAsDouble() < w.until) return false;
            break;
        case Kind::Predicate:
            if (frame <= w.frame || !w.predicate()) return false;
            break;
        case Kind::Child: {
            auto child = Handle::from_address(w.child.address());
            if (!Step(child, time, frame)) return false;
            Destroy(child);
            w.child = {};
            break;
        }
    }
    w.kind = Kind::None;
    w.predicate = nullptr;
    h.resume();
    return h.done();
}

}  // namespace engine
