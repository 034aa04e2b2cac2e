#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/TypeQuery.h"

namespace engine {

/// Shared liveness flag: handles keep it, so a destroyed object reads as none.
struct Life {
    bool alive = true;
};

/// Base of everything a weak handle can point at (scene objects and components).
class Object {
public:
    Object() : life_(std::make_shared<Life>()) {}
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() { life_->alive = false; }

    const std::shared_ptr<Life>& life() const { return life_; }
    bool alive() const { return life_->alive; }
    /// For pools reusing an object under a new identity: handles taken so far read as none
    /// from now on, and the object lives on with `fresh` (a block no handle watches), which
    /// gets the old, dead block in exchange.
    void ExchangeLife(std::shared_ptr<Life>& fresh) {
        life_->alive = false;
        fresh->alive = true;
        life_.swap(fresh);
    }

protected:
    void MarkDead() { life_->alive = false; }

private:
    std::shared_ptr<Life> life_;
};

/// Weak handle: reads as null once its target is destroyed. Works for any type that
/// exposes `life()` (objects, components, transforms).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : ptr_(p), life_(p ? p->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.get()), life_(o.get() ? o.get()->life() : nullptr) {}

    T* get() const { return (life_ && life_->alive) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    operator T*() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

    /// The pointer as stored, even when dead (only for identity comparisons).
    const T* raw() const { return ptr_; }
    void reset() { ptr_ = nullptr; life_.reset(); }

    template <class U>
    Ref<U> As() const { return Ref<U>(QueryCast<U>(get())); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<Life> life_;
};

}  // namespace engine
