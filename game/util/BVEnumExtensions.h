#pragma once
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <vector>

#include "engine/core/Random.h"
#include "engine/reflect/FieldTraits.h"

namespace game {

/// Helpers over enums declared with LUMBER_ENUM_NAMES.
class BVEnumExtensions {
public:
    /// Shared generator behind RandomEnumValue.
    static inline engine::Random R{0x5eed0003};

    /// Seeds the shared generator from the game seed so runs repeat exactly.
    static void Seed(std::uint64_t seed);

    /// A uniformly drawn named value of E, from R.
    template <engine::NamedEnum E>
    static E RandomEnumValue() {
        constexpr int count = static_cast<int>(std::size(engine::EnumNames<E>::items));
        return engine::EnumNames<E>::items[R.Range(0, count)].first;
    }

    /// Every named value of E, sorted by numeric value.
    template <engine::NamedEnum E>
    static std::vector<E> GetAllItems() {
        std::vector<E> items;
        for (const auto& item : engine::EnumNames<E>::items) items.push_back(item.first);
        std::stable_sort(items.begin(), items.end(), [](E a, E b) { return Underlying(a) < Underlying(b); });
        return items;
    }

    /// Every named value whose bits are all set in `value`; a zero-valued member always qualifies.
    template <engine::NamedEnum E>
    static std::vector<E> GetAllSelectedItems(E value) {
        std::vector<E> selected;
        for (E item : GetAllItems<E>())
            if ((Underlying(item) & ~Underlying(value)) == 0) selected.push_back(item);
        return selected;
    }

private:
    template <class E>
    static auto Underlying(E e) {
        return static_cast<std::underlying_type_t<E>>(e);
    }
};

}  // namespace game
