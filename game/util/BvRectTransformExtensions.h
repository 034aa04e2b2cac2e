#pragma once
#include "engine/ui/RectTransform.h"

namespace game {

/// Moves one side of a stretched UI element: distances are from the matching side of the
/// anchors' rectangle, inwards positive.
class BvRectTransformExtensions {
public:
    static void SetLeft(engine::RectTransform& that, float left);
    static void SetRight(engine::RectTransform& that, float right);
    static void SetTop(engine::RectTransform& that, float top);
    static void SetBottom(engine::RectTransform& that, float bottom);
};

}  // namespace game
