/*
 * Builds rotations from angles, axes or directions, combines them and turns vectors with them.
 * Products read right to left, as with matrices. Inverse, Angle and vector rotation assume unit
 * length, which the four-float constructor does not enforce; call normalized() after setting raw
 * components. A quaternion and its negation are the same rotation, which the angle and blend
 * methods allow for.
 */
#pragma once
#include <cmath>

#include "engine/math/Vector3.h"

namespace engine {

/// Unit rotation. Euler angles are degrees applied z, then x, then y (y is the heading),
/// so Euler(0, 90, 0) turns forward (0, 0, 1) into right (1, 0, 0).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    static Quaternion AngleAxis(float degrees, Vector3 axis) {
        Vector3 n = axis.normalized();
        // A quaternion stores the half angle: 90 degrees about y gives (0, 0.707, 0, 0.707). A
        // zero axis leaves x, y and z at 0, so the result is then not a unit rotation unless the
        // angle is 0 too.
        float h = degrees * Mathf::Deg2Rad * 0.5f;
        float s = std::sin(h);
        return {n.x * s, n.y * s, n.z * s, std::cos(h)};
    }
    static Quaternion Euler(float ex, float ey, float ez) {
        // The rightmost factor acts first, giving z, x, y. eulerAngles relies on this order to
        // undo it.
        return AngleAxis(ey, Vector3::up()) * AngleAxis(ex, Vector3::right()) * AngleAxis(ez, Vector3::forward());
    }
    static Quaternion Euler(Vector3 e) { return Euler(e.x, e.y, e.z); }

    /// Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const {
        // Rotation matrix entries of R = Ry * Rx * Rz.
        float m12 = 2 * (y * z - w * x);  // -sin(ex)
        // Rounding can push the sine slightly past 1, where asin would return NaN.
        float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
        float ex = std::asin(sx), ey, ez;
        // Within about 0.26 degrees of straight up or down, heading and roll turn about the same
        // axis and only their combination can be recovered. Euler(90, 30, 10) reads back as about
        // (90, 20, 0).
        if (std::fabs(sx) > 0.99999f) {
            // Gimbal lock: fold the roll into the heading.
            float m00 = 1 - 2 * (y * y + z * z);
            float m20 = 2 * (x * z - w * y);
            ey = std::atan2(-m20, m00);
            ez = 0;
        } else {
            float m02 = 2 * (x * z + w * y);
            float m22 = 1 - 2 * (x * x + y * y);
            float m10 = 2 * (x * y + w * z);
            float m11 = 1 - 2 * (x * x + z * z);
            // Both entries carry the same cos(ex) factor, which is positive here, so atan2 cancels
            // it and keeps the right quadrant.
            ey = std::atan2(m02, m22);
            ez = std::atan2(m10, m11);
        }
        auto wrap = [](float r) {
            float d = r * Mathf::Rad2Deg;
            d = std::fmod(d, 360.0f);
            if (d < 0) d += 360.0f;
            // Adding 360 to a tiny negative angle can round to 360 itself; snapping to 0 keeps the
            // result below 360.
            if (d >= 359.9999f) d = 0;
            return d;
        };
        return {wrap(ex), wrap(ey), wrap(ez)};
    }

    // Hamilton product: (a * b) turns a vector by b first and then by a, so swapping the operands
    // generally changes the result.
    constexpr Quaternion operator*(Quaternion q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y,
                w * q.y + y * q.w + z * q.x - x * q.z,
                w * q.z + z * q.w + x * q.y - y * q.x,
                w * q.w - x * q.x - y * q.y - z * q.z};
    }
    Vector3 operator*(Vector3 v) const {
        // v' = v + 2w(q x v) + 2 q x (q x v)
        Vector3 q{x, y, z};
        // Two cross products replace building a matrix. The shortcut holds only for a unit
        // quaternion.
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Compares components exactly, so q and -q differ here although they rotate alike; Angle
    // treats them as equal.
    constexpr bool operator==(const Quaternion&) const = default;

    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    Quaternion normalized() const {
        float m = std::sqrt(x * x + y * y + z * z + w * w);
        // Too short to have a direction, so it falls back to no rotation instead of dividing by
        // almost zero.
        if (m < 1e-12f) return identity();
        return {x / m, y / m, z / m, w / m};
    }
    // This is the conjugate, which equals the inverse only at unit length.
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    /// Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b) {
        // The absolute value treats q and -q as one rotation, and the dot product is the cosine of
        // half the angle, hence the doubling. Differences below about 0.16 degrees are reported as
        // 0.
        float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
        return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * Mathf::Rad2Deg;
    }
    static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) {
        float d = Dot(a, b);
        // Negating b keeps its rotation but selects the shorter arc.
        if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
        // For rotations less than about 3.6 degrees apart sin(th) nears zero, so a normalised
        // straight blend stands in. It also keeps a dot product rounded above 1 away from acos.
        if (d > 0.9995f) {
            return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                              a.w + (b.w - a.w) * t}.normalized();
        }
        float th = std::acos(d);
        float s = std::sin(th);
        float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
        return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    }
    static Quaternion Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, Mathf::Clamp01(t)); }
    // Same as Slerp, not a cheaper componentwise blend.
    static Quaternion Lerp(Quaternion a, Quaternion b, float t) { return Slerp(a, b, t); }
    static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
        float angle = Angle(from, to);
        // Also avoids dividing by zero below.
        if (angle == 0.0f) return to;
        // With 90 degrees to go and a limit of 30, t is 1/3. Only the upper end is capped, so a
        // negative limit turns away from the target.
        return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegrees / angle));
    }
    /// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::up()) {
        Vector3 f = forward.normalized();
        if (f.sqrMagnitude() < 1e-10f) return identity();
        Vector3 r = Vector3::Cross(up, f);
        // When up is parallel to forward there is no sideways direction to derive, so another axis
        // is substituted: world up, or right if forward is itself nearly vertical.
        if (r.sqrMagnitude() < 1e-10f) {
            r = Vector3::Cross(std::fabs(f.y) < 0.9f ? Vector3::up() : Vector3::right(), f);
        }
        r = r.normalized();
        Vector3 u = Vector3::Cross(f, r);
        // Columns: r, u, f.
        float m00 = r.x, m01 = u.x, m02 = f.x;
        float m10 = r.y, m11 = u.y, m12 = f.y;
        float m20 = r.z, m21 = u.z, m22 = f.z;
        float tr = m00 + m11 + m22;
        Quaternion q;
        // Each branch takes the root for a component known to be large, with s four times that
        // component, so the divisions stay well away from zero. Forward (1, 0, 0) gives a trace of
        // 1 and s = 2.828, hence y = w = 0.707, a heading of 90.
        if (tr > 0) {
            float s = std::sqrt(tr + 1.0f) * 2;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.0f + m00 - m11 - m22) * 2;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.0f + m11 - m00 - m22) * 2;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.0f + m22 - m00 - m11) * 2;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }
    static Quaternion FromToRotation(Vector3 from, Vector3 to) {
        Vector3 a = from.normalized(), b = to.normalized();
        float d = Vector3::Dot(a, b);
        if (d > 0.999999f) return identity();
        // Opposite directions have no unique axis and a zero cross product, so any perpendicular
        // does. If a lies along right, up supplies it.
        if (d < -0.999999f) {
            Vector3 axis = Vector3::Cross(Vector3::right(), a);
            if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
            return AngleAxis(180.0f, axis);
        }
        Vector3 c = Vector3::Cross(a, b);
        // Adding 1 to the cosine yields the half-angle rotation once normalised: forward to right
        // gives (0, 1, 0, 1), which is 90 degrees about y. A zero-length input gives identity.
        return Quaternion{c.x, c.y, c.z, 1 + d}.normalized();
    }
};

}  // namespace engine
