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
        if (slots_.empty()) return false;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = Hash(type, top) & mask;; i = (i + 1) & mask) {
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
        if ((count_ + 1) * 2 > slots_.size()) Grow();
        Place(Slot{type, top, offset});
        ++count_;
    }

    std::size_t size() const { return count_; }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t top = 0;
        std::ptrdiff_t offset = 0;
    };

    static std::size_t Hash(const std::type_info* type, std::ptrdiff_t top) {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type)) ^
                 static_cast<std::uint64_t>(top) * 0x9E3779B97F4A7C15ull;
        h *= 0xFF51AFD7ED558CCDull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
    void Place(const Slot& s) {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = Hash(s.type, s.top) & mask;
        while (slots_[i].type) i = (i + 1) & mask;
        slots_[i] = s;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 32 : old.size() * 2, Slot{});
        for (const Slot& s : old)
            if (s.type) Place(s);
    }

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

template <class T, class From>
CastCache& CastCacheFor() {
    static CastCache cache;
    return cache;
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
        detail::CastCache& cache = detail::CastCacheFor<Dst, Src>();
        std::ptrdiff_t offset;
        if (!cache.Find(type, top, offset)) {
            T* t = dynamic_cast<T*>(p);
            offset = t ? reinterpret_cast<const char*>(t) - bytes : detail::CastCache::kMiss;
            cache.Insert(type, top, offset);
            return t;
        }
        if (offset == detail::CastCache::kMiss) return nullptr;
        return reinterpret_cast<T*>(const_cast<char*>(bytes + offset));
    }
}

}  // namespace engine
