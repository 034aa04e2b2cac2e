/*
 * Scrolls a tiled layer by wrapping an ever-growing offset to one tile.
 */
#include "game/ui/UIHomeBackground.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace game {

LUMBER_COMPONENT(UIHomeBackground);

void UIHomeBackground::Update() {
    offset_ = offset_ + bgOffsetSpeed * scene().time().deltaTime();
    if (!pattern) return;
    // floor also wraps negative offsets: -0.25 gives 0.75, so a 208-unit tile shifts by -156.
    float fx = offset_.x - std::floor(offset_.x);
    float fy = offset_.y - std::floor(offset_.y);
    pattern->setAnchoredPosition({-fx * tileSize.x, -fy * tileSize.y});
}

}  // namespace game
