// The raster's smaller kernels at every width against their scalar
// references: the buffer clear's fill, the projected meshes' bounds and the
// screen of a triangle queue.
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
#include "raster/triangle_screen.h"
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

// Queues over ys at and beside the limits the screen compares with (a row
// apart, row 1, the buffer's height), with infinities and NaN, at every
// width and for every queue length up to a few steps, each started at an
// offset: the same entries kept, in the same order, as the scalar screen.
TEST(KernelLanes, QueueScreenKeepsTheScalarScreensEntries) {
    constexpr float kHeight = 40.0f;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float limits[] = {0.0f, -0.0f, 1.0f, kHeight, kHeight - 1.0f, 7.0f, 8.0f, -1.0f, kInf, -kInf};
    std::mt19937 rng(1983);
    auto y = [&]() -> float {
        switch (rng() % 6) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: case 2: {
                const float at = limits[rng() % std::size(limits)];
                return rng() % 2 ? at : std::nextafter(at, rng() % 2 ? kInf : -kInf);
            }
            default: return std::uniform_real_distribution<float>(-3.0f, kHeight + 3.0f)(rng);
        }
    };
    testing::LanesChoice choice;
    int32_t keptSome = 0, droppedSome = 0;
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t first = static_cast<int32_t>(rng() % 5), count = static_cast<int32_t>(rng() % 20);
        std::vector<ProjectedVertex> vertices(static_cast<size_t>(3 * (first + count)));
        for (ProjectedVertex& v : vertices) v = {0.0f, y(), 0.5f, 1.0f};
        // Two corners in the same row now and then: level edges.
        std::vector<TriangleRecord> queue;
        for (int32_t i = 0; i < first + count; ++i) {
            if (rng() % 4 == 0) vertices[static_cast<size_t>(3 * i + 1)].y = vertices[static_cast<size_t>(3 * i)].y;
            queue.push_back({3 * i, 3 * i + 1, 3 * i + 2, 0});
        }
        std::vector<int32_t> expected(static_cast<size_t>(first + count));
        const int32_t expectedCount = detail::screenQueueScalar(vertices.data(), queue.data(), first, first + count,
                                                                kHeight, expected.data());
        expected.resize(static_cast<size_t>(expectedCount));
        keptSome += expectedCount > 0;
        droppedSome += expectedCount < count;
        for (const simd::Lanes lanes : testing::availableLanes()) {
            ASSERT_TRUE(choice.use(lanes));
            std::vector<int32_t> kept(static_cast<size_t>(first + count));
            const int32_t keptCount =
                detail::screenQueue(vertices.data(), queue.data(), first, first + count, kHeight, kept.data());
            kept.resize(static_cast<size_t>(keptCount));
            EXPECT_EQ(kept, expected) << "round " << round << ", " << simd::lanesName(lanes);
        }
    }
    EXPECT_GT(keptSome, 100);
    EXPECT_GT(droppedSome, 100);
}

}  // namespace
}  // namespace glyph
