#pragma once
#include "engine/core/Component.h"
#include "engine/reflect/FieldTraits.h"

namespace engine {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Scales a screen-space canvas. With ScaleWithScreenSize the scale blends, in log space,
/// between width / reference width (match 0) and height / reference height (match 1).
class CanvasScaler : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{1248, 2688};
    /// 0 matches the width, 1 the height.
    float matchWidthOrHeight = 0;
    /// Scale of ConstantPixelSize.
    float scaleFactor = 1;

    template <class R>
    static void Reflect(R& r) {
        r.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
            .Field("referenceResolution", &CanvasScaler::referenceResolution)
            .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
            .Field("scaleFactor", &CanvasScaler::scaleFactor);
    }

    /// Canvas units to pixels on a screen of this size.
    float ComputeScale(Vector2 screenSize) const;
};

}  // namespace engine

LUMBER_ENUM_NAMES(engine::ScaleMode, {engine::ScaleMode::ConstantPixelSize, "ConstantPixelSize"},
                  {engine::ScaleMode::ScaleWithScreenSize, "ScaleWithScreenSize"});
