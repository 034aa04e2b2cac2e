#pragma once

namespace engine {

/// Shape of a tween's progress over its duration. A tween with no ease named uses OutQuad.
enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
};

/// Eased value of progress `t` in [0, 1]: 0 at the start, 1 at the end (Back and Elastic
/// overshoot in between).
float EaseValue(Ease ease, float t);

}  // namespace engine
