#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/ui/Rect.h"

namespace game {

/// Pixels (8-bit RGBA, rows from the top) shared by the sprites cut from them.
struct SpriteTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// A part of a texture drawn as a picture: `rect` in pixels from the bottom left, and the
/// pivot as a fraction of the rectangle.
struct Sprite {
    std::shared_ptr<const SpriteTexture> texture;
    engine::Rect rect;
    engine::Vector2 pivot{0.5f, 0.5f};
};

class BvSpriteExtensions {
public:
    /// A new sprite over its own copy of the texture, covering all of it, pivot at the centre.
    /// Painting the copy leaves the original untouched. A sprite without texture gives an empty one.
    static Sprite Duplicate(const Sprite& that);
};

}  // namespace game
