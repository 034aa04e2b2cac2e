#pragma once
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "engine/core/Object.h"

namespace engine {

/// Identifies one registered handler of an Event, for removal.
using ListenerId = std::uint64_t;

/// Multicast callback list. Handlers may be added or removed while the event is being
/// invoked: handlers added during an invoke are first called on the next one, removed
/// ones are never called again. A handler registered with an owner is dropped once the
/// owner is destroyed.
template <class... Args>
class Event {
public:
    using Fn = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    ListenerId Add(Fn fn) { return AddSlot(std::move(fn), nullptr); }
    /// The handler stops being called (and is dropped) once `owner` is destroyed.
    template <class O>
    ListenerId Add(const O* owner, Fn fn) { return AddSlot(std::move(fn), owner ? owner->life() : nullptr); }

    /// Removes one handler; unknown ids are ignored. Returns whether it was found.
    bool Remove(ListenerId id) {
        for (std::size_t i = 0; i < used_; ++i) {
            Slot& s = slots_[i];
            if (s.id == id && !s.removed) {
                s.removed = true;
                ++removedCount_;
                Compact();
                return true;
            }
        }
        return false;
    }
    void Clear() {
        for (std::size_t i = 0; i < used_; ++i) slots_[i].removed = true;
        removedCount_ = used_;
        Compact();
    }

    void Invoke(Args... args) {
        const std::size_t n = used_;
        ++depth_;
        for (std::size_t i = 0; i < n; ++i) {
            Slot& s = slots_[i];  // deque: references stay valid while handlers add more
            if (s.removed) continue;
            if (OwnerGone(s)) {
                s.removed = true;
                ++removedCount_;
                continue;
            }
            s.fn(args...);
        }
        --depth_;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    /// Number of live handlers.
    std::size_t count() const {
        std::size_t c = 0;
        for (std::size_t i = 0; i < used_; ++i) {
            const Slot& s = slots_[i];
            if (!s.removed && !OwnerGone(s)) ++c;
        }
        return c;
    }

private:
    struct Slot {
        ListenerId id;
        Fn fn;
        std::shared_ptr<Life> owner;
        bool hasOwner = false;
        bool removed = false;
    };
    static bool OwnerGone(const Slot& s) { return s.hasOwner && !(s.owner && s.owner->alive); }
    ListenerId AddSlot(Fn fn, std::shared_ptr<Life> owner) {
        Slot s{nextId_++, std::move(fn), std::move(owner)};
        s.hasOwner = s.owner != nullptr;
        // Slots past `used_` are spare ones left by compaction: filling one takes no new
        // block, so a listener that comes and goes in a race allocates nothing.
        if (used_ == slots_.size()) {
            DropDeadOwners();
            // Nothing to take back: room for half as many again, so that the next sweep waits
            // that long (a sweep on every add to a full list would make adding quadratic).
            if (used_ == slots_.size()) slots_.resize(used_ + used_ / 2 + 1);
        }
        slots_[used_] = std::move(s);
        return slots_[used_++].id;
    }
    // Handlers of owners gone since the last invoke are dropped before the list grows, so
    // an event that outlives its listeners (a static one, across races) does not keep
    // growing with dead slots.
    void DropDeadOwners() {
        if (depth_ > 0) return;
        for (std::size_t i = 0; i < used_; ++i) {
            Slot& s = slots_[i];
            if (!s.removed && OwnerGone(s)) {
                s.removed = true;
                ++removedCount_;
            }
        }
        Compact();
    }
    void Compact() {
        if (depth_ > 0 || removedCount_ == 0) return;
        // In place, keeping order; the freed slots stay for the next handlers.
        std::size_t to = 0;
        for (std::size_t from = 0; from < used_; ++from) {
            if (slots_[from].removed) continue;
            if (to != from) slots_[to] = std::move(slots_[from]);
            ++to;
        }
        for (std::size_t i = to; i < used_; ++i) {
            slots_[i].fn = nullptr;
            slots_[i].owner.reset();
            slots_[i].removed = true;
        }
        used_ = to;
        removedCount_ = 0;
    }

    std::deque<Slot> slots_;  // the first used_ are live or removed-but-not-compacted
    std::size_t used_ = 0;
    ListenerId nextId_ = 1;
    int depth_ = 0;
    std::size_t removedCount_ = 0;
};

/// Parameterless event.
using Action = Event<>;

}  // namespace engine
