#pragma once
#include <cstdint>
#include <vector>

namespace engine {

/// The index of a slot of `items` (a vector or deque) to fill: the last one handed back to
/// `freed`, or a new default-made one at the end. Slots keep their indices for links and handles.
template <class Slots>
std::uint32_t TakeSlot(Slots& items, std::vector<std::uint32_t>& freed) {
    if (!freed.empty()) {
        const std::uint32_t at = freed.back();
        freed.pop_back();
        return at;
    }
    items.emplace_back();
    return static_cast<std::uint32_t>(items.size() - 1);
}

}  // namespace engine
