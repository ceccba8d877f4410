// Vector construction and operations: which w each result carries, the
// biased normalisation, and double arithmetic with one rounding per component.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "math/vector.h"

namespace glyph {
namespace {

void expectSame(const Vec4& actual, const Vec4& expected) {
    EXPECT_EQ(actual.x, expected.x);
    EXPECT_EQ(actual.y, expected.y);
    EXPECT_EQ(actual.z, expected.z);
    EXPECT_EQ(actual.w, expected.w);
}

TEST(Vec4, Construction) {
    expectSame(Vec4(), Vec4(0, 0, 0, 1));
    const Vec4 three(1, 2, 3);
    EXPECT_EQ(three.w, 0.0f);
    const Vec4 four(1, 2, 3, 4);
    const Vec4 copy = four;
    expectSame(copy, Vec4(1, 2, 3, 4));
    EXPECT_EQ(sizeof(Vec3), 3 * sizeof(float));
    EXPECT_EQ(sizeof(Vec4), 4 * sizeof(float));
}

// 3 / (5 + 0.00001f) and 4 / (5 + 0.00001f) rounded once from double.
const float kBias = 0.00001f;
const float kNormX = static_cast<float>(3.0 / (5.0 + static_cast<double>(kBias)));
const float kNormZ = static_cast<float>(4.0 / (5.0 + static_cast<double>(kBias)));

TEST(VectorOperations, ResultsAndTheirW) {
    struct Case {
        const char* name;
        std::function<Vec4()> op;
        Vec4 expected;
    };
    const Vec4 a(1, 2, 3, 7), b(1, 1, 1, 9);
    const Case cases[] = {
        {"add keeps the left w", [&] { return add(a, b); }, {2, 3, 4, 7}},
        {"subtract keeps the left w", [&] { return subtract(a, b); }, {0, 1, 2, 7}},
        {"subtract3 has w 0", [&] { return subtract3(a, b); }, {0, 1, 2, 0}},
        {"scale keeps w", [] { return scale({1, 2, 3, 1}, 0.5f); }, {0.5f, 1, 1.5f, 1}},
        {"cross of x and y is z", [] { return cross({1, 0, 0, 1}, {0, 1, 0, 1}); }, {0, 0, 1, 0}},
        {"cross of y and x is -z", [] { return cross({0, 1, 0, 1}, {1, 0, 0, 1}); }, {0, 0, -1, 0}},
        {"cross of z and x is y", [] { return cross({0, 0, 1, 0}, {1, 0, 0, 0}); }, {0, 1, 0, 0}},
        {"cross of general vectors", [] { return cross({2, 3, 4, 5}, {5, 6, 7, 8}); }, {-3, 6, -3, 0}},
        {"normalize of zero stays zero", [] { return normalize({0, 0, 0, 5}); }, {0, 0, 0, 0}},
        {"normalize is biased", [] { return normalize({3, 0, 4, 1}); }, {kNormX, 0, kNormZ, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectSame(c.op(), c.expected);
    }
    EXPECT_NE(kNormX, 0.6f);
}

TEST(VectorOperations, NormalizedLengthFallsShortOfOne) {
    const Vec4 unit = normalize({0, 0, 1, 0});
    EXPECT_EQ(unit.z, static_cast<float>(1.0 / (1.0 + static_cast<double>(kBias))));
    EXPECT_LT(unit.z, 1.0f);
    const Vec4 n = normalize({-2, 7, 0.5f, 3});
    const double length = std::sqrt(dot(n, n));
    EXPECT_NEAR(length, 1.0 / (1.0 + static_cast<double>(kBias) / std::sqrt(53.25)), 1e-7);
}

// dot ignores w and returns its double unrounded.
TEST(VectorOperations, DotIsDoubleAndIgnoresW) {
    EXPECT_EQ(dot({1, 2, 3, 100}, {4, 5, 6, -100}), 32.0);
    const float tenth = 0.1f;
    const double exact = static_cast<double>(tenth) * tenth;
    EXPECT_EQ(dot({tenth, 0, 0, 0}, {tenth, 0, 0, 0}), exact);
    EXPECT_NE(exact, static_cast<double>(tenth * tenth));
}

// Products and sums are formed in double and rounded once, where float steps
// would round each product first.
TEST(VectorOperations, RoundOncePerComponent) {
    const float half = std::ldexp(1.0f, -24);
    const float onePlus = 1.0f + std::ldexp(1.0f, -23);
    const float onePlusTwo = 1.0f + std::ldexp(1.0f, -22);
    // (1 + 2^-23)^2 - (1 + 2^-22) = 2^-46, which float products would lose.
    EXPECT_EQ(cross({onePlus, 1, 0, 0}, {onePlusTwo, onePlus, 0, 0}).z, std::ldexp(1.0f, -46));
    // 1 + 2^-24 + 2^-24: two float additions would round to 1 twice.
    EXPECT_EQ(static_cast<float>(dot({1, 1, 1, 0}, {1, half, half, 0})), onePlus);
}

}  // namespace
}  // namespace glyph
