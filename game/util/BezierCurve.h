/*
 * Evaluates curves by repeated linear interpolation, each degree blending two curves of the degree
 * below.
 */
#pragma once
#include "engine/math/Vector3.h"

namespace game {

/// Straight, quadratic and cubic Bézier curves; `t` is not clamped.
class BezierCurve {
public:
    static engine::Vector3 Lerp(engine::Vector3 a, engine::Vector3 b, float t) { return a + (b - a) * t; }
    // The curve is only pulled towards b: for 0, 10, 0 at t = 0.5 both inner blends give 5, so the
    // result is 5.
    static engine::Vector3 QuadraticCurve(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, float t) {
        return Lerp(Lerp(a, b, t), Lerp(b, c, t), t);
    }
    static engine::Vector3 CubicCurve(engine::Vector3 a, engine::Vector3 b, engine::Vector3 c, engine::Vector3 d,
                                      float t) {
        return Lerp(QuadraticCurve(a, b, c, t), QuadraticCurve(b, c, d, t), t);
    }
};

}  // namespace game
