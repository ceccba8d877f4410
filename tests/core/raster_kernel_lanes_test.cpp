// The raster's smaller kernels at every width against their scalar
// references: the buffer clear's fill and the projected meshes' bounds.
// (The span walk, the vertex projection and the box filter have tests of
// their own beside them.)
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "raster/fill_words.h"
#include "raster/projected_bounds.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

// Every count up to a few vectors and every start alignment: the words
// before and after the run keep their values.
TEST(KernelLanes, FillWordsWritesExactlyTheRunAtEveryWidth) {
    testing::LanesChoice choice;
    for (const simd::Lanes lanes : testing::availableLanes()) {
        ASSERT_TRUE(choice.use(lanes));
        for (size_t offset = 0; offset < 8; ++offset) {
            for (size_t count = 0; count <= 40; ++count) {
                SCOPED_TRACE(::testing::Message() << simd::lanesName(lanes) << ", " << count << " words from "
                                                  << offset);
                std::vector<uint32_t> expected(offset + count + 8, 0xA5A5A5A5u);
                std::vector<uint32_t> got = expected;
                detail::fillWordsScalar(expected.data() + offset, count, 0x00FFFFFFu);
                detail::fillWords(got.data() + offset, count, 0x00FFFFFFu);
                ASSERT_EQ(got, expected);
            }
        }
    }
}

bool sameBits(const detail::ProjectedBounds& a, const detail::ProjectedBounds& b) {
    return std::memcmp(a.low, b.low, sizeof a.low) == 0 && std::memcmp(a.high, b.high, sizeof a.high) == 0 &&
           a.unordered == b.unordered;
}

// Bounds of random vertex lists at every width, bit for bit the scalar
// fold's: signed zeros in either order, infinities and NaN included, where
// the order of the comparisons decides which value a bound keeps.
TEST(KernelLanes, ProjectedBoundsMatchTheScalarFoldBitForBit) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float specials[] = {0.0f, -0.0f, kInf, -kInf, std::numeric_limits<float>::quiet_NaN(), 1e30f, -1e-30f};
    std::mt19937 rng(77);
    auto component = [&]() {
        if (rng() % 4 == 0) return specials[rng() % std::size(specials)];
        return std::uniform_real_distribution<float>(-500.0f, 500.0f)(rng);
    };
    testing::LanesChoice choice;
    int32_t withNaN = 0;
    for (int32_t round = 0; round < 400; ++round) {
        const int32_t count = static_cast<int32_t>(rng() % 12);
        std::vector<ProjectedVertex> vertices(static_cast<size_t>(count));
        // Some lists without any NaN, so the bounds themselves are compared.
        const bool ordered = round % 2 == 0;
        for (ProjectedVertex& v : vertices) {
            v = {component(), component(), component(), component()};
            if (ordered) {
                for (float* f : {&v.x, &v.y, &v.z, &v.w})
                    if (std::isnan(*f)) *f = -0.0f;
            }
        }
        const detail::ProjectedBounds expected = detail::boundsOfScalar(vertices.data(), count);
        withNaN += expected.unordered;
        for (const simd::Lanes lanes : testing::availableLanes()) {
            ASSERT_TRUE(choice.use(lanes));
            EXPECT_TRUE(sameBits(detail::boundsOf(vertices.data(), count), expected))
                << "round " << round << ", " << simd::lanesName(lanes);
        }
    }
    EXPECT_GT(withNaN, 50);
}

}  // namespace
}  // namespace glyph
