// Matrix operations under the column-vector, row-major convention: element
// order, products with B acting first, the affine inverse with its rounded
// 3 x 3 block, the centred frustum and the nine-element rotation builder.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "math/matrix4.h"

namespace glyph {
namespace {

const Matrix4 kCounting(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);

void expectSame(const Matrix4& actual, const Matrix4& expected) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(actual[r][c], expected[r][c]) << "m[" << r << "][" << c << "]";
}

void expectNear(const Matrix4& actual, const Matrix4& expected, double tolerance) {
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual[r][c], expected[r][c], tolerance) << "m[" << r << "][" << c << "]";
}

Matrix4 translation(float x, float y, float z) { return Matrix4(1, 0, 0, x, 0, 1, 0, y, 0, 0, 1, z, 0, 0, 0, 1); }

TEST(Matrix4, ConstructionAndIdentity) {
    EXPECT_EQ(sizeof(Matrix4), 16 * sizeof(float));
    expectSame(Matrix4(), Matrix4(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // Element k is row k / 4, column k mod 4.
    const float* elements = &kCounting.m[0][0];
    for (int k = 0; k < 16; ++k) EXPECT_EQ(elements[k], static_cast<float>(k + 1));
    EXPECT_EQ(kCounting[1][2], 7.0f);
    Matrix4 m = kCounting;
    m.identity();
    expectSame(m, Matrix4());
}

TEST(Matrix4, Transform) {
    // Column 3 comes out for the origin point, m[3][3] included.
    const Vec4 origin = transform(kCounting, Vec4(0, 0, 0, 1));
    EXPECT_EQ(origin.x, 4.0f);
    EXPECT_EQ(origin.y, 8.0f);
    EXPECT_EQ(origin.z, 12.0f);
    EXPECT_EQ(origin.w, 16.0f);
    // Row i dotted with (x, y, z, w).
    const Vec4 v = transform(kCounting, Vec4(1, -1, 2, 3));
    EXPECT_EQ(v.x, 1 - 2 + 6 + 12);
    EXPECT_EQ(v.w, 13 - 14 + 30 + 48);
    // A direction ignores the translation.
    const Vec4 d = transform(translation(5, 6, 7), Vec4(1, 2, 3));
    EXPECT_EQ(d.x, 1.0f);
    EXPECT_EQ(d.z, 3.0f);
    EXPECT_EQ(d.w, 0.0f);
    // One rounding: 1 + 2^-24 + 2^-24 is 1 + 2^-23, not 1.
    const float half = std::ldexp(1.0f, -24);
    EXPECT_EQ(transform(Matrix4(1, half, half, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1), Vec4(1, 1, 1, 0)).x,
              1.0f + std::ldexp(1.0f, -23));
}

TEST(Matrix4, MultiplyIsTheFullProductWithTheRightActingFirst) {
    const Matrix4 right(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    const Matrix4 product(250, 260, 270, 280, 618, 644, 670, 696, 986, 1028, 1070, 1112, 1354, 1412, 1470, 1528);
    expectSame(multiply(kCounting, right), product);

    // Scale first, then translate: (1, 1, 1) -> (2, 2, 2) -> (12, 2, 2).
    const Matrix4 scale2(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
    const Vec4 p = transform(multiply(translation(10, 0, 0), scale2), Vec4(1, 1, 1, 1));
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 2.0f);

    // The destination may be either operand.
    Matrix4 left = kCounting;
    left = multiply(left, right);
    expectSame(left, product);
    Matrix4 r = right;
    r = multiply(kCounting, r);
    expectSame(r, product);
    Matrix4 square = kCounting;
    square = multiply(square, square);
    expectSame(square, multiply(kCounting, kCounting));
}

TEST(Matrix4, Determinant3ReadsOnlyTheUpperLeftBlock) {
    const Matrix4 m(2, -1, 0, 99, 1, 3, 4, 99, 0, 5, -2, 99, 99, 99, 99, 99);
    // 2 (3 x -2 - 4 x 5) - 1 (-1 x -2 - 0 x 5) + 0 = -52 - 2 = -54
    EXPECT_EQ(m.determinant3(), -54.0);
}

TEST(Matrix4, InverseOfSimpleAffineMatrices) {
    expectSame(Matrix4().inverse(), Matrix4());
    expectSame(translation(3, -4, 5.5f).inverse(), translation(-3, 4, -5.5f));
    // The bottom row is never read.
    const Matrix4 affine(0, -2, 0, 1, 1, 0, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1);
    Matrix4 odd = affine;
    odd[3][0] = 5;
    odd[3][1] = 6;
    odd[3][2] = 7;
    odd[3][3] = 8;
    expectSame(odd.inverse(), affine.inverse());
    expectSame(affine.inverse(), Matrix4(0, 1, 0, -2, -0.5f, 0, 0, 0.5f, 0, 0, 0.25f, -0.75f, 0, 0, 0, 1));
}

// The translation is computed from the already rounded block: with
// diag(3, 1, 1) and translation 5, it is -(float(1/3) x 5), not -5/3.
TEST(Matrix4, InverseRoundsItsBlockBeforeTheTranslation) {
    const Matrix4 m(3, 0, 0, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const float third = static_cast<float>(1.0 / 3.0);
    const float expected = static_cast<float>(-(static_cast<double>(third) * 5.0));
    ASSERT_NE(expected, static_cast<float>(-5.0 / 3.0));
    const Matrix4 inv = m.inverse();
    EXPECT_EQ(inv[0][0], third);
    EXPECT_EQ(inv[0][3], expected);
}

TEST(Matrix4, InverseUndoesRandomAffineMatrices) {
    std::mt19937 rng(4242);
    std::uniform_real_distribution<float> value(-3.0f, 3.0f);
    for (int n = 0; n < 200; ++n) {
        Matrix4 a;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) a[r][c] = value(rng);
        if (std::abs(a.determinant3()) < 0.5) continue;
        SCOPED_TRACE(n);
        expectNear(multiply(a, a.inverse()), Matrix4(), 1e-4);
        expectNear(multiply(a.inverse(), a), Matrix4(), 1e-4);
    }
}

TEST(Matrix4, FrustumHasNoOffCentreTerms) {
    const Matrix4 expected(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2, -3, 0, 0, -1, 0);
    expectSame(frustum(-1, 1, -1, 1, 1, 3), expected);
    expectSame(frustum(0, 2, 0, 2, 1, 3), expected);
    // Unequal widths land in their own diagonal elements.
    const Matrix4 wide = frustum(-4, 4, -1, 1, 2, 10);
    EXPECT_EQ(wide[0][0], 0.5f);
    EXPECT_EQ(wide[1][1], 2.0f);
    EXPECT_EQ(wide[2][2], -1.5f);
    EXPECT_EQ(wide[2][3], -5.0f);
    // A point in front of the camera (z < 0) gets w = -z.
    EXPECT_EQ(transform(wide, Vec4(0, 0, -7, 1)).w, 7.0f);
}

Matrix4 sentinelTarget() { return Matrix4(-1, -1, -1, 100, -1, -1, -1, 101, -1, -1, -1, 102, 200, 201, 202, 103); }

// Seven elements (column 3 and row 3) are left exactly as they were.
void expectUntouchedOutsideBlock(const Matrix4& m) {
    const Matrix4 before = sentinelTarget();
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(m[k][3], before[k][3]);
        EXPECT_EQ(m[3][k], before[3][k]);
    }
}

TEST(AxisAngleRotation, ZeroAngleWritesTheIdentityBlockForAnyAxis) {
    const float axes[][3] = {{0, 0, 1}, {1, 0, 0}, {0.6f, 0.8f, 0}, {0, 0, 0}, {3, -2, 7}};
    for (const auto& axis : axes) {
        Matrix4 m = sentinelTarget();
        axisAngleRotation(axis[0], axis[1], axis[2], 0.0f, m);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) EXPECT_EQ(m[r][c], r == c ? 1.0f : 0.0f);
        expectUntouchedOutsideBlock(m);
    }
}

// Right-handed quarter turns about each axis.
TEST(AxisAngleRotation, QuarterTurnsAreRightHanded) {
    struct Case {
        float axis[3];
        Vec4 input, expected;
    };
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    const Case cases[] = {
        {{0, 0, 1}, {1, 0, 0, 0}, {0, 1, 0, 0}},
        {{1, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}},
        {{0, 1, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}},
        {{0, 0, -1}, {1, 0, 0, 0}, {0, -1, 0, 0}},
    };
    for (const Case& c : cases) {
        Matrix4 m = sentinelTarget();
        axisAngleRotation(c.axis[0], c.axis[1], c.axis[2], quarter, m);
        expectUntouchedOutsideBlock(m);
        m[0][3] = m[1][3] = m[2][3] = 0;
        const Vec4 out = transform(m, c.input);
        EXPECT_NEAR(out.x, c.expected.x, 1e-6);
        EXPECT_NEAR(out.y, c.expected.y, 1e-6);
        EXPECT_NEAR(out.z, c.expected.z, 1e-6);
    }
}

// About a general unit axis: the axis stays put, the block is orthonormal,
// and a perpendicular vector turns by the angle.
TEST(AxisAngleRotation, GeneralAxisKeepsTheAxisAndTurnsByTheAngle) {
    const Vec4 axis = normalize(Vec4(1, 2, 2));
    const double length = std::sqrt(dot(axis, axis));
    const float ax = static_cast<float>(axis.x / length), ay = static_cast<float>(axis.y / length),
                az = static_cast<float>(axis.z / length);
    Matrix4 m;
    axisAngleRotation(ax, ay, az, 0.7f, m);
    const Vec4 kept = transform(m, Vec4(ax, ay, az));
    EXPECT_NEAR(kept.x, ax, 1e-6);
    EXPECT_NEAR(kept.y, ay, 1e-6);
    EXPECT_NEAR(kept.z, az, 1e-6);
    const Vec4 perpendicular(2, -1, 0);  // dot with (1, 2, 2) is 0
    const Vec4 turned = transform(m, perpendicular);
    EXPECT_NEAR(dot(turned, perpendicular) / dot(perpendicular, perpendicular), std::cos(0.7), 1e-6);
    // The turn is right-handed: axis x perpendicular points the way it goes.
    const Vec4 ahead = cross(Vec4(ax, ay, az), perpendicular);
    EXPECT_GT(dot(turned, ahead), 0.0);
    expectNear(multiply(m, Matrix4(m[0][0], m[1][0], m[2][0], 0, m[0][1], m[1][1], m[2][1], 0, m[0][2], m[1][2],
                                   m[2][2], 0, 0, 0, 0, 1)),
               Matrix4(), 1e-6);
}

}  // namespace
}  // namespace glyph
