#pragma once
#include "engine/math/Matrix4x4.h"

namespace engine {

/// The sky shader's gradient runs from the horizon colour to the top colour along
/// t = clamp(dir.y * kSkyGradientScale + kSkyGradientOffset, 0, 1) of the view ray.
inline constexpr float kSkyGradientScale = 1.6f;
inline constexpr float kSkyGradientOffset = 0.1f;
/// Rays below this show only the horizon colour, which is the clear colour: that part
/// of the sky needs no drawing.
inline constexpr float kSkyGradientFromY = -kSkyGradientOffset / kSkyGradientScale;

/// The lowest window row (0 at the bottom) whose pixels may show the sky's gradient under
/// `invViewProj`, or `height` when none can: the rows from there up are all the sky pass
/// must shade. Conservative: it may start a little low, never high.
int SkyBandFirstRow(const Matrix4x4& invViewProj, int height);

}  // namespace engine
