/*
 * Builds and applies affine and projective transforms. TRS makes a matrix, operator* chains them
 * with the right-hand one acting first, and the Multiply methods apply the result to a point or a
 * direction. The column-first layout has to be kept in every index expression.
 */
#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

/// Column-major 4x4 matrix (m[column][row]), as OpenGL expects it.
struct Matrix4x4 {
    // Identity by default; the last inner list is the translation column.
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s) {
        Matrix4x4 o;
        // Each column is the image of one axis, scaled before it is rotated. A point is therefore
        // scaled, rotated and finally moved by t, which sits in column 3.
        Vector3 cx = r * Vector3{s.x, 0, 0}, cy = r * Vector3{0, s.y, 0}, cz = r * Vector3{0, 0, s.z};
        o.m[0][0] = cx.x; o.m[0][1] = cx.y; o.m[0][2] = cx.z; o.m[0][3] = 0;
        o.m[1][0] = cy.x; o.m[1][1] = cy.y; o.m[1][2] = cy.z; o.m[1][3] = 0;
        o.m[2][0] = cz.x; o.m[2][1] = cz.y; o.m[2][2] = cz.z; o.m[2][3] = 0;
        o.m[3][0] = t.x; o.m[3][1] = t.y; o.m[3][2] = t.z; o.m[3][3] = 1;
        return o;
    }
    Matrix4x4 operator*(const Matrix4x4& b) const {
        Matrix4x4 o;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) {
                float s = 0;
                // Row r of this matrix times column c of b, so (a * b) applied to a point equals a
                // applied to b's result.
                for (int k = 0; k < 4; ++k) s += m[k][r] * b.m[c][k];
                o.m[c][r] = s;
            }
        return o;
    }
    Vector3 MultiplyPoint(Vector3 p) const {
        float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
        float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
        float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
        float w = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
        // The divide matters only for projective matrices. A w of 0 has no finite point, so the
        // undivided values are returned.
        if (w != 0 && w != 1) { x /= w; y /= w; z /= w; }
        return {x, y, z};
    }
    /// Homogeneous transform; returns w through `outW`.
    Vector3 MultiplyPoint4(Vector3 p, float& outW) const {
        // No divide happens here, so the caller can test outW, for instance its sign or zero,
        // before dividing.
        float x = m[0][0] * p.x + m[1][0] * p.y + m[2][0] * p.z + m[3][0];
        float y = m[0][1] * p.x + m[1][1] * p.y + m[2][1] * p.z + m[3][1];
        float z = m[0][2] * p.x + m[1][2] * p.y + m[2][2] * p.z + m[3][2];
        outW = m[0][3] * p.x + m[1][3] * p.y + m[2][3] * p.z + m[3][3];
        return {x, y, z};
    }
    // Column 3 is left out, so translation has no effect, while scale still changes the length.
    Vector3 MultiplyVector(Vector3 v) const {
        return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
                m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
    }
    /// General inverse (cofactor expansion).
    Matrix4x4 inverse() const;
};

}  // namespace engine
