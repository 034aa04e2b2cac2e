#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace engine {

namespace detail {

/// Remembered answers of one dynamic_cast<T*>(From*) (one table per T and From): keyed by
/// the object's dynamic type and where the source subobject sits in it, the byte offset
/// from the source pointer to the T (or "not a T"). A complete object's layout is fixed
/// by its dynamic type, so the answer is too; the key's subobject position keeps types
/// that hold From more than once exact. (Holds without virtual inheritance while an
/// object is being built or torn down; the engine has none.)
class CastCache {
public:
    static constexpr std::ptrdiff_t kMiss = PTRDIFF_MIN;

    /// The cached offset, or false when this key was never seen.
    bool Find(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t& offset) const {
        if (!slots_) return false;
        for (std::size_t i = Index(type, top);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.type == type && s.top == top) {
                offset = s.offset;
                return true;
            }
            if (!s.type) return false;
        }
    }

    /// Only on first sight of a key: grows while the program meets new types, never after.
    void Insert(const std::type_info* type, std::ptrdiff_t top, std::ptrdiff_t offset) {
        if ((count_ + 1) * 2 > storage_.size()) Grow();
        Place(Slot{type, top, offset});
        ++count_;
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t top = 0;
        std::ptrdiff_t offset = 0;
    };

    // Multiplicative hashing: the high bits of the product pick the slot.
    std::size_t Index(const std::type_info* type, std::ptrdiff_t top) const {
        const auto key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) ^
                         static_cast<std::uint64_t>(top);
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Place(const Slot& s) {
        std::size_t i = Index(s.type, s.top);
        while (slots_[i].type) i = (i + 1) & mask_;
        slots_[i] = s;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(storage_);
        // Room for every component type a query meets in a race from the start: a query
        // like "the boomerang above me" sees many kinds, and a growth mid-race is a frame
        // that allocates.
        const std::size_t size = old.empty() ? 256 : old.size() * 2;
        storage_.assign(size, Slot{});
        slots_ = storage_.data();
        mask_ = size - 1;
        shift_ = 64;
        for (std::size_t n = size; n > 1; n >>= 1) --shift_;
        for (const Slot& s : old)
            if (s.type) Place(s);
    }

    std::vector<Slot> storage_;
    Slot* slots_ = nullptr;
    std::size_t mask_ = 0;
    unsigned shift_ = 64;
    std::size_t count_ = 0;
};

/// One table per query; constant-initialised, so reading it needs no guard.
template <class T, class From>
inline CastCache castCache;

/// First sight of a type for this query: the one real dynamic_cast, kept off the hot path.
template <class T, class From>
[[gnu::noinline, gnu::cold]] T* FirstCast(From* p, const std::type_info* type, std::ptrdiff_t top) {
    T* t = dynamic_cast<T*>(p);
    const auto* bytes = reinterpret_cast<const char*>(static_cast<const std::remove_cv_t<From>*>(p));
    castCache<std::remove_cv_t<T>, std::remove_cv_t<From>>.Insert(
        type, top, t ? reinterpret_cast<const char*>(t) - bytes : CastCache::kMiss);
    return t;
}

}  // namespace detail

/// Same answer as dynamic_cast<T*>(p) for a polymorphic From, without walking the class
/// hierarchy and comparing type names on every call: an exact-type match is one compare
/// of type_info addresses; anything else is looked up by dynamic type, filled by one
/// dynamic_cast the first time that type is met. Single-threaded, like the scene.
template <class T, class From>
T* QueryCast(From* p) {
    using Src = std::remove_cv_t<From>;
    using Dst = std::remove_cv_t<T>;
    static_assert(std::is_polymorphic_v<Src>, "QueryCast needs a polymorphic source type");
    static_assert(std::is_const_v<T> || !std::is_const_v<From>, "QueryCast would drop const");
    if constexpr (std::is_convertible_v<From*, T*>) {
        return p;  // an upcast: no run-time question
    } else {
        if (!p) return nullptr;
        const std::type_info* type = &typeid(*p);
        // Exact type: T derives from From (non-virtually, once), so the plain cast adjusts.
        if constexpr (requires(Src* s) { static_cast<Dst*>(s); }) {
            if (type == &typeid(Dst)) return static_cast<T*>(p);
        }
        const Src* whole = p;
        const char* bytes = reinterpret_cast<const char*>(whole);
        const std::ptrdiff_t top = bytes - static_cast<const char*>(dynamic_cast<const void*>(whole));
        detail::CastCache& cache = detail::castCache<Dst, Src>;
        std::ptrdiff_t offset;
        if (!cache.Find(type, top, offset)) return detail::FirstCast<T>(p, type, top);
        if (offset == detail::CastCache::kMiss) return nullptr;
        return reinterpret_cast<T*>(const_cast<char*>(bytes + offset));
    }
}

}  // namespace engine
