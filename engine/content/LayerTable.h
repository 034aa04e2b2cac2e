#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

/// The 32 named physics layers and which pairs collide (content "Engine/Layers").
class LayerTable {
public:
    static constexpr int kCount = 32;
    LayerTable();

    /// Layer index for a name, or -1.
    int NameToLayer(std::string_view name) const;
    const std::string& LayerToName(int layer) const;
    void SetName(int layer, std::string name);

    bool Collides(int a, int b) const;
    void SetCollides(int a, int b, bool collide);
    /// Bit mask of the layers that collide with `layer`.
    std::uint32_t CollisionMask(int layer) const { return mask_[static_cast<std::size_t>(layer & 31)]; }
    /// Mask of the named layers (unknown names are ignored).
    std::uint32_t GetMask(std::initializer_list<std::string_view> names) const;

private:
    std::array<std::string, kCount> names_;
    std::array<std::uint32_t, kCount> mask_;
};

}  // namespace engine
