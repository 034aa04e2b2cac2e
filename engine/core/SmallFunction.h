/*
 * Stores any matching callable behind one fixed-size object, in an internal buffer or on the heap.
 * Construction places the callable and records a table of functions for its concrete type; calls,
 * copies, moves and destruction then go through that table. A null table pointer is the one mark
 * of an empty function, so it is set after the callable exists and cleared once it is gone.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace engine {

template <class Signature, std::size_t Capacity = 48>
class SmallFunction;

/// A copyable callable like std::function that keeps callables of up to `Capacity` bytes
/// (a lambda holding a few handles or pointers) inside itself, so storing a callback does
/// not touch the heap; larger ones go to the heap as std::function would.
template <class R, class... Args, std::size_t Capacity>
class SmallFunction<R(Args...), Capacity> {
public:
    SmallFunction() = default;
    SmallFunction(std::nullptr_t) {}
    // The is_same test keeps this template from winning over the copy constructor for a non-const
    // SmallFunction, which would wrap the function inside itself.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, SmallFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    SmallFunction(F&& f) {
        if constexpr (std::is_same_v<D, std::function<R(Args...)>> || std::is_pointer_v<D>) {
            // A null function pointer or empty std::function yields an empty SmallFunction, so the
            // bool test stays truthful.
            if (!f) return;
        }
        Emplace<D>(std::forward<F>(f));
    }
    SmallFunction(const SmallFunction& o) {
        if (o.ops_) o.ops_->copy(o.Target(), *this);
    }
    SmallFunction(SmallFunction&& o) noexcept { Take(o); }
    SmallFunction& operator=(const SmallFunction& o) {
        if (this != &o) {
            // The copy is made first, so if it throws the current target is still in place.
            SmallFunction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    SmallFunction& operator=(SmallFunction&& o) noexcept {
        // Without this test a self-move would destroy the target before taking it.
        if (this != &o) {
            Reset();
            Take(o);
        }
        return *this;
    }
    SmallFunction& operator=(std::nullptr_t) {
        Reset();
        return *this;
    }
    ~SmallFunction() { Reset(); }

    explicit operator bool() const { return ops_ != nullptr; }
    // Needs a non-empty function, since ops_ is dereferenced unchecked. The target is called as
    // non-const, so a mutable lambda can change its state even through a const SmallFunction.
    R operator()(Args... args) const { return ops_->call(Target(), std::forward<Args>(args)...); }

private:
    struct Ops {
        R (*call)(void*, Args&&...);
        void (*copy)(void*, SmallFunction&);
        void (*move)(void*, SmallFunction&);  // inline ones only; the source is reset after
        void (*destroy)(void*, bool heap);
        bool heap;
    };

    // Nothrow moves are required because Take is noexcept. With 8-byte pointers and the default
    // capacity, a lambda capturing six pointers (48 bytes) stays inline, while one capturing seven
    // (56 bytes) goes to the heap.
    template <class D>
    static constexpr bool kInline = sizeof(D) <= Capacity && alignof(D) <= alignof(std::max_align_t) &&
                                    std::is_nothrow_move_constructible_v<D>;

    template <class D>
    static const Ops* OpsFor() {
        static const Ops ops{
            [](void* t, Args&&... a) -> R { return std::invoke(*static_cast<D*>(t), std::forward<Args>(a)...); },
            [](void* t, SmallFunction& to) { to.template Emplace<D>(*static_cast<const D*>(t)); },
            [](void* t, SmallFunction& to) {
                // Does nothing for heap-held types, as Take hands over their pointer instead.
                if constexpr (kInline<D>) to.template Emplace<D>(std::move(*static_cast<D*>(t)));
            },
            [](void* t, bool heap) {
                if (heap)
                    delete static_cast<D*>(t);
                else
                    static_cast<D*>(t)->~D();
            },
            !kInline<D>};
        return &ops;
    }

    template <class D, class F>
    void Emplace(F&& f) {
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(buffer_)) D(std::forward<F>(f));
        } else {
            heapTarget_ = new D(std::forward<F>(f));
        }
        // Set last, so a throwing constructor leaves no table pointing at a missing target.
        ops_ = OpsFor<D>();
    }
    // Expects this object to be empty: it overwrites the target without destroying one.
    void Take(SmallFunction& o) noexcept {
        if (!o.ops_) return;
        if (o.ops_->heap) {
            // The heap object changes hands.
            heapTarget_ = o.heapTarget_;
            ops_ = o.ops_;
            o.heapTarget_ = nullptr;
            o.ops_ = nullptr;
            return;
        }
        o.ops_->move(o.Target(), *this);
        // A moved-from inline callable still exists in the source buffer and has to be destroyed
        // there.
        o.Reset();
    }
    void* Target() const { return ops_->heap ? heapTarget_ : const_cast<unsigned char*>(buffer_); }
    void Reset() {
        if (!ops_) return;
        ops_->destroy(Target(), ops_->heap);
        ops_ = nullptr;
        heapTarget_ = nullptr;
    }

    alignas(std::max_align_t) unsigned char buffer_[Capacity];
    void* heapTarget_ = nullptr;
    const Ops* ops_ = nullptr;
};

}  // namespace engine
