// The span walk at every width against the scalar reference: for random
// rows, depths, start depths and steps (wrapping ones included), every walk
// this build and processor run leaves the colour and depth rows word for
// word as the scalar walk does, inside the span and around it.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "raster/span_row.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

using simd::Lanes;
using testing::LanesChoice;

constexpr int32_t kRowWords = 48;

struct Row {
    std::vector<uint32_t> colors = std::vector<uint32_t>(kRowWords);
    std::vector<uint32_t> depths = std::vector<uint32_t>(kRowWords);
};

class RandomSpans {
public:
    explicit RandomSpans(uint32_t seed) : rng_(seed) {}

    int32_t pick(int32_t n) { return std::uniform_int_distribution<int32_t>(0, n - 1)(rng_); }

    int32_t word() {
        static constexpr int32_t kEdges[] = {INT32_MIN, INT32_MIN + 1, -1, 0, 1, 0xFFFFFF, 0x1000000,
                                             0x1000001, INT32_MAX};
        const int32_t kind = pick(10);
        if (kind < 5) return pick(0x1000000 + 2) - 1;
        if (kind < 7) return kEdges[pick(static_cast<int32_t>(std::size(kEdges)))];
        return static_cast<int32_t>(rng_());
    }

    int32_t step() {
        const int32_t kind = pick(10);
        if (kind < 5) return pick(2 * 0x20000) - 0x20000;
        if (kind < 7) return pick(9) - 4;
        return static_cast<int32_t>(rng_());
    }

    // Mostly drawable depths, some equal to the span's own depth at that
    // column (the strict test), some with the top bit set.
    void fill(Row& row, int32_t first, int32_t z, int32_t step) {
        for (int32_t x = 0; x < kRowWords; ++x) {
            row.colors[x] = rng_();
            const int32_t kind = pick(10);
            if (kind < 5) {
                row.depths[x] = static_cast<uint32_t>(pick(0x1000000));
            } else if (kind < 7) {
                row.depths[x] = static_cast<uint32_t>(z) + static_cast<uint32_t>(x - first) * static_cast<uint32_t>(step);
            } else if (kind < 8) {
                row.depths[x] = 0x00FFFFFFu;
            } else {
                row.depths[x] = rng_();
            }
        }
    }

private:
    std::mt19937 rng_;
};

TEST(SpanLanes, EveryWalkMatchesTheScalarWalk) {
    LanesChoice choice;
    for (const Lanes lanes : testing::availableLanes()) {
        SCOPED_TRACE(simd::lanesName(lanes));
        ASSERT_TRUE(choice.use(lanes));
        RandomSpans random(4242u + static_cast<uint32_t>(lanes));
        int32_t drawnColumns = 0;
        for (int32_t n = 0; n < 20000; ++n) {
            // Spans of 0 to 40 columns anywhere in the row, so every tail length occurs.
            const int32_t first = random.pick(kRowWords - 40 + 1);
            const int32_t last = first + random.pick(41) - (n % 50 == 0 ? 3 : 0);
            const int32_t z = random.word();
            const int32_t step = random.step();
            const bool glow = n % 2 == 1;
            const PackedColor color = static_cast<PackedColor>(random.word());
            SCOPED_TRACE(::testing::Message() << "span " << n << (glow ? " glow" : " fill") << " columns " << first
                                              << ".." << last << " z " << z << " step " << step);
            Row expected;
            random.fill(expected, first, z, step);
            Row actual = expected;
            const Row before = expected;
            if (glow) {
                detail::spanRowScalar<true>(expected.colors.data(), expected.depths.data(), first, last, z, step, color);
                detail::spanRow<true>(actual.colors.data(), actual.depths.data(), first, last, z, step, color);
            } else {
                detail::spanRowScalar<false>(expected.colors.data(), expected.depths.data(), first, last, z, step, color);
                detail::spanRow<false>(actual.colors.data(), actual.depths.data(), first, last, z, step, color);
            }
            ASSERT_EQ(actual.colors, expected.colors);
            ASSERT_EQ(actual.depths, expected.depths);
            for (int32_t x = 0; x < kRowWords; ++x) drawnColumns += expected.colors[x] != before.colors[x];
        }
        // The mix must pass the depth test often enough to mean something.
        EXPECT_GT(drawnColumns, 20000);
    }
}

}  // namespace
}  // namespace glyph
