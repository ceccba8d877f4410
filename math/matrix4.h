// Row-major 4 x 4 float matrix acting on column vectors: translation in
// column 3, and in multiply(A, B) the matrix B acts first.
#pragma once

#include "math/vector.h"

namespace glyph {

struct Matrix4 {
    float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

    constexpr Matrix4() = default;
    constexpr Matrix4(float m00, float m01, float m02, float m03, float m10, float m11, float m12, float m13,
                      float m20, float m21, float m22, float m23, float m30, float m31, float m32, float m33)
        : m{{m00, m01, m02, m03}, {m10, m11, m12, m13}, {m20, m21, m22, m23}, {m30, m31, m32, m33}} {}

    float* operator[](int row) { return m[row]; }
    const float* operator[](int row) const { return m[row]; }

    void identity();
    double determinant3() const;
    // Affine inverse: the bottom row of the input is never read.
    Matrix4 inverse() const;
};

Matrix4 multiply(const Matrix4& left, const Matrix4& right);

// Inline: it runs once per vertex and frame.
inline Vec4 transform(const Matrix4& a, const Vec4& v) {
    float out[4];
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<float>(static_cast<double>(a.m[i][0]) * v.x + static_cast<double>(a.m[i][1]) * v.y +
                                    static_cast<double>(a.m[i][2]) * v.z + static_cast<double>(a.m[i][3]) * v.w);
    }
    return Vec4(out[0], out[1], out[2], out[3]);
}
Matrix4 frustum(float left, float right, float bottom, float top, float nearDistance, float farDistance);
// Writes only the 3 x 3 rotation block of target; the axis is used as given.
void axisAngleRotation(float axisX, float axisY, float axisZ, float angle, Matrix4& target);

}  // namespace glyph
