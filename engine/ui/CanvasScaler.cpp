/*
 * Computes how many screen pixels one canvas unit covers.
 */
#include "engine/ui/CanvasScaler.h"

#include <cmath>

#include "engine/reflect/TypeRegistry.h"

namespace engine {

LUMBER_COMPONENT(CanvasScaler);

float CanvasScaler::ComputeScale(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return scaleFactor > 0 ? scaleFactor : 1;
    float lw = std::log2(screen.x / referenceResolution.x);
    float lh = std::log2(screen.y / referenceResolution.y);
    float m = Mathf::Clamp01(matchWidthOrHeight);
    // Width ratio 2 and height ratio 0.5 have logs 1 and -1; match 0.5 blends them to 0, so the
    // scale is 1.
    return std::exp2(lw + (lh - lw) * m);
}

}  // namespace engine
