#pragma once
#include "engine/math/Matrix4x4.h"

namespace engine {

/// The sky's gradient leaves the horizon colour only for view rays rising above this
/// (the sky shader's t = dir.y * 1.6 + 0.1 is 0 below it); lower down the sky is the
/// clear colour and needs no drawing.
inline constexpr float kSkyGradientFromY = -0.0625f;

/// The lowest window row (0 at the bottom) whose pixels may show the sky's gradient under
/// `invViewProj`, or `height` when none can: the rows from there up are all the sky pass
/// must shade. Conservative: it may start a little low, never high.
int SkyBandFirstRow(const Matrix4x4& invViewProj, int height);

}  // namespace engine
