/*
 * Gives a sprite pixels of its own instead of shared ones.
 */
#include "game/util/BvSpriteExtensions.h"

namespace game {

Sprite BvSpriteExtensions::Duplicate(const Sprite& that) {
    Sprite copy;
    if (!that.texture) return copy;
    auto texture = std::make_shared<SpriteTexture>(*that.texture);
    // The size is read before the move below, which leaves `texture` null.
    copy.rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    copy.texture = std::move(texture);
    return copy;
}

}  // namespace game
