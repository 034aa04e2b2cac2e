/*
 * Sets one edge of a rectangle through its offsets, keeping the other axis: left and bottom live
 * in offsetMin, right and top in offsetMax.
 */
#include "game/util/BvRectTransformExtensions.h"

namespace game {

using engine::Vector2;

void BvRectTransformExtensions::SetLeft(engine::RectTransform& that, float left) {
    Vector2 m = that.offsetMin();
    that.setOffsetMin({left, m.y});
}

void BvRectTransformExtensions::SetRight(engine::RectTransform& that, float right) {
    Vector2 m = that.offsetMax();
    // Negated because offsetMax grows outwards: an inset of 20 is stored as -20.
    that.setOffsetMax({-right, m.y});
}

void BvRectTransformExtensions::SetTop(engine::RectTransform& that, float top) {
    Vector2 m = that.offsetMax();
    that.setOffsetMax({m.x, -top});
}

void BvRectTransformExtensions::SetBottom(engine::RectTransform& that, float bottom) {
    Vector2 m = that.offsetMin();
    that.setOffsetMin({m.x, bottom});
}

}  // namespace game
