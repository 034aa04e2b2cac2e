/*
 * Holds the layer names and a collision matrix with one 32-bit row per layer. SetCollides writes
 * both rows of a pair, which keeps the matrix symmetric and lets Collides read just one.
 */
#include "engine/content/LayerTable.h"

namespace engine {

LayerTable::LayerTable() {
    // Every pair collides until SetCollides turns it off.
    mask_.fill(0xffffffffu);
    names_[0] = "Default";
}

int LayerTable::NameToLayer(std::string_view name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return names_[static_cast<std::size_t>(layer)];
}

void LayerTable::SetName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool LayerTable::Collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (mask_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void LayerTable::SetCollides(int a, int b, bool collide) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (collide) {
        // For layers 3 and 5, row 3 gains bit 5 and row 5 gains bit 3.
        mask_[ua] |= 1u << b;
        mask_[ub] |= 1u << a;
    } else {
        mask_[ua] &= ~(1u << b);
        mask_[ub] &= ~(1u << a);
    }
}

std::uint32_t LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
    std::uint32_t m = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        if (l >= 0) m |= 1u << l;
    }
    return m;
}

}  // namespace engine
