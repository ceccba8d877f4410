// Matrix operations. Each result element is evaluated in double in the
// written order of its terms and rounded to float once; results are formed
// completely before being returned, so a destination may alias an operand.
#include "math/matrix4.h"

#include <cmath>

namespace glyph {

namespace {
// This is the single rounding from double to float that every result element goes through.
float f32(double v) { return static_cast<float>(v); }
}  // namespace

void Matrix4::identity() {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m[r][c] = (r == c) ? 1.0f : 0.0f;
}

// The upper-left 3 x 3 block is expanded along its first column, with each 2 x 2 minor computed in
// double.
double Matrix4::determinant3() const {
    const double m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const double m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const double m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    return m00 * (m11 * m22 - m12 * m21) - m10 * (m01 * m22 - m02 * m21) + m20 * (m01 * m12 - m02 * m11);
}

Matrix4 Matrix4::inverse() const {
    const double m00 = m[0][0], m01 = m[0][1], m02 = m[0][2];
    const double m10 = m[1][0], m11 = m[1][1], m12 = m[1][2];
    const double m20 = m[2][0], m21 = m[2][1], m22 = m[2][2];
    // The inverse block below is the adjugate, the transposed cofactors, scaled by this
    // reciprocal.
    const double r = 1.0 / determinant3();

    Matrix4 out;
    out.m[0][0] = f32(r * (m11 * m22 - m12 * m21));
    out.m[0][1] = f32(-r * (m01 * m22 - m02 * m21));
    out.m[0][2] = f32(r * (m01 * m12 - m02 * m11));
    out.m[1][0] = f32(-r * (m10 * m22 - m12 * m20));
    out.m[1][1] = f32(r * (m00 * m22 - m02 * m20));
    out.m[1][2] = f32(-r * (m00 * m12 - m02 * m10));
    out.m[2][0] = f32(r * (m10 * m21 - m11 * m20));
    out.m[2][1] = f32(-r * (m00 * m21 - m01 * m20));
    out.m[2][2] = f32(r * (m00 * m11 - m01 * m10));
    // The translation comes from the already rounded block.
    for (int i = 0; i < 3; ++i) {
        // The new translation is minus the inverted block times the old translation. For an
        // identity block with translation (2, 3, 4), this column becomes (-2, -3, -4).
        out.m[i][3] = f32(-(static_cast<double>(out.m[i][0]) * m[0][3] + static_cast<double>(out.m[i][1]) * m[1][3] +
                            static_cast<double>(out.m[i][2]) * m[2][3]));
    }
    // The bottom row is written as 0 0 0 1 whatever the input holds there.
    out.m[3][0] = 0.0f;
    out.m[3][1] = 0.0f;
    out.m[3][2] = 0.0f;
    out.m[3][3] = 1.0f;
    return out;
}

Matrix4 multiply(const Matrix4& p, const Matrix4& q) {
    Matrix4 out;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Each element is row r of p times column c of q, four products summed left to right
            // in double.
            out.m[r][c] = f32(static_cast<double>(p.m[r][0]) * q.m[0][c] + static_cast<double>(p.m[r][1]) * q.m[1][c] +
                              static_cast<double>(p.m[r][2]) * q.m[2][c] + static_cast<double>(p.m[r][3]) * q.m[3][c]);
        }
    }
    return out;
}

Matrix4 frustum(float left, float right, float bottom, float top, float nearDistance, float farDistance) {
    const double n = nearDistance, f = farDistance;
    Matrix4 out;
    // Every entry is cleared first, because the default is the identity and m[3][3] must be 0
    // here.
    for (auto& row : out.m)
        for (float& e : row) e = 0.0f;
    out.m[0][0] = f32(2.0 * n / (static_cast<double>(right) - left));
    out.m[1][1] = f32(2.0 * n / (static_cast<double>(top) - bottom));
    out.m[2][2] = f32(-(f + n) / (f - n));
    out.m[2][3] = f32(-2.0 * f * n / (f - n));
    // With this, w becomes -z. For near 1 and far 3, a point at z = -1 maps to depth -1 and one at
    // z = -3 to +1.
    out.m[3][2] = -1.0f;
    return out;
}

void axisAngleRotation(float axisX, float axisY, float axisZ, float angle, Matrix4& target) {
    const double x = axisX, y = axisY, z = axisZ;
    // The formula uses t = 1 - c. For axis (0, 0, 1) and angle pi/2, m[0][1] is -1 and m[1][0] is
    // 1, so the x axis is carried onto y.
    const double c = std::cos(static_cast<double>(angle));
    const double s = std::sin(static_cast<double>(angle));
    const double t = 1.0 - c;
    target.m[0][0] = f32(t * x * x + c);
    target.m[0][1] = f32(t * x * y - s * z);
    target.m[0][2] = f32(t * x * z + s * y);
    target.m[1][0] = f32(t * x * y + s * z);
    target.m[1][1] = f32(t * y * y + c);
    target.m[1][2] = f32(t * y * z - s * x);
    target.m[2][0] = f32(t * x * z - s * y);
    target.m[2][1] = f32(t * y * z + s * x);
    target.m[2][2] = f32(t * z * z + c);
}

}  // namespace glyph
