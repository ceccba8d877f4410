// The box filter: truncated channel means per block, the flag byte of the
// block's top-left sample, the block addressing, and the factor-1 copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

#include "raster_canvas.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

using testing::RasterCanvas;

// The sixteen samples of one 4 x 4 block, row by row.
struct BlockCase {
    const char* name;
    std::vector<PackedColor> samples;
    PackedColor expected;
};

// Runs of (count, colour) in sample order.
std::vector<PackedColor> block(std::initializer_list<std::pair<int, PackedColor>> runs) {
    std::vector<PackedColor> out;
    for (const auto& [count, color] : runs) out.insert(out.end(), count, color);
    return out;
}

TEST(Downsample, BlockAveragesAsTabled) {
    const BlockCase cases[] = {
        {"cleared blue", block({{16, 0x000000FFu}}), 0x000000FFu},
        {"half white, half black", block({{8, 0x00FFFFFFu}, {8, 0x00000000u}}), 0x007F7F7Fu},
        {"one white in sixteen", block({{15, 0x00000000u}, {1, 0x00FFFFFFu}}), 0x000F0F0Fu},
        {"top-left flag is kept", block({{1, 0x03000000u}, {15, 0xFC00FF00u}}), 0x0300EF00u},
        {"other flags are dropped", block({{1, 0x00000000u}, {15, 0xFF000000u}}), 0x00000000u},
        // Channels do not bleed into each other: (0xFF + 15 x 0x10) / 16 = 0x1E.
        {"channels independent", block({{1, 0x00FF10FFu}, {15, 0x00101010u}}), 0x001E101Eu},
        {"all channels full", block({{16, 0xFFFFFFFFu}}), 0xFFFFFFFFu},
    };
    RasterCanvas canvas(320, 400);
    // A block away from the origin, so row and column addressing both matter.
    constexpr int32_t bx = 37, by = 61;
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        canvas.r().clear();
        for (int32_t i = 0; i < 16; ++i) canvas.color(4 * bx + i % 4, 4 * by + i / 4) = c.samples[i];
        EXPECT_EQ(averageBlock(canvas.r(), bx, by), c.expected);
        downsample(canvas.r());
        EXPECT_EQ(canvas.r().frame[80 * by + bx], c.expected);
        // The neighbours saw only cleared blue.
        EXPECT_EQ(canvas.r().frame[80 * by + bx - 1], kClearColor);
        EXPECT_EQ(canvas.r().frame[80 * by + bx + 1], kClearColor);
        EXPECT_EQ(canvas.r().frame[80 * (by - 1) + bx], kClearColor);
        EXPECT_EQ(canvas.r().frame[80 * (by + 1) + bx], kClearColor);
    }
}

// Every frame pixel against a mean computed channel by channel with shifts,
// for each supported factor; factor 1 is a plain copy, flags included.
TEST(Downsample, WholeFrameMatchesChannelMeansAtEveryFactor) {
    for (const int32_t factor : {1, 2, 4, 16}) {
        SCOPED_TRACE(factor);
        RasterCanvas canvas(80 * factor, 100 * factor, factor);
        std::mt19937 rng(static_cast<uint32_t>(factor) * 7919u);
        for (int32_t row = 0; row < canvas.height(); ++row)
            for (int32_t x = 0; x < canvas.width(); ++x)
                // A quarter of the samples saturated, so channel sums reach their maxima.
                canvas.color(x, row) = rng() % 4 == 0 ? rng() | 0x00FFFFFFu : rng();
        downsample(canvas.r());
        int mismatches = 0;
        for (int32_t y = 0; y < 100 && mismatches < 5; ++y) {
            for (int32_t x = 0; x < 80 && mismatches < 5; ++x) {
                uint64_t sums[3] = {0, 0, 0};
                for (int32_t dy = 0; dy < factor; ++dy)
                    for (int32_t dx = 0; dx < factor; ++dx)
                        for (int channel = 0; channel < 3; ++channel)
                            sums[channel] += (canvas.color(factor * x + dx, factor * y + dy) >> (8 * channel)) & 0xFF;
                const uint32_t n = static_cast<uint32_t>(factor * factor);
                uint32_t expected = canvas.color(factor * x, factor * y) & 0xFF000000u;
                for (int channel = 0; channel < 3; ++channel)
                    expected |= static_cast<uint32_t>(sums[channel] / n) << (8 * channel);
                if (canvas.r().frame[80 * y + x] != expected) {
                    ++mismatches;
                    ADD_FAILURE() << "frame pixel (" << x << ", " << y << ") is " << std::hex
                                  << canvas.r().frame[80 * y + x] << ", expected " << expected;
                }
            }
        }
        EXPECT_TRUE(canvas.guardsIntact());
    }
}

struct PictureCase {
    const char* name;
    int32_t sourceWidth, sourceHeight, width, height;
};

// The plain box filter: each box [left, right) of the row laid over the
// whole buffer, kept to the columns [first, end) (its part inside them, or
// the nearest column inside when it has none), averaged sample by sample.
std::vector<PackedColor> plainBoxFilter(RasterCanvas& canvas, int32_t width, int32_t height, int32_t first,
                                        int32_t end) {
    std::vector<PackedColor> expected(static_cast<size_t>(width) * height);
    for (int32_t y = 0; y < height; ++y) {
        const int32_t top = y * canvas.height() / height;
        const int32_t bottom = std::max(top + 1, (y + 1) * canvas.height() / height);
        for (int32_t x = 0; x < width; ++x) {
            int32_t left = x * canvas.width() / width;
            int32_t right = std::max(left + 1, (x + 1) * canvas.width() / width);
            left = std::min(std::max(left, first), end - 1);
            right = std::min(std::max(right, left + 1), end);
            uint32_t sums[3] = {};
            for (int32_t row = top; row < bottom; ++row)
                for (int32_t col = left; col < right; ++col)
                    for (int k = 0; k < 3; ++k) sums[k] += (canvas.color(col, row) >> (8 * k)) & 0xFFu;
            const uint32_t n = static_cast<uint32_t>((bottom - top) * (right - left));
            expected[static_cast<size_t>(y) * width + x] =
                (canvas.color(left, top) & 0xFF000000u) | (sums[2] / n) << 16 | (sums[1] / n) << 8 | sums[0] / n;
        }
    }
    return expected;
}

// The filter to pictures of any size, at each lane width, against channel
// means summed sample by sample: over the whole buffer, and over the columns
// the rasterizer draws (the sharp picture's). Pictures at least half the
// buffer's size take the vector rows: their rows end in columns the vectors
// leave, and odd sizes mix one- and two-sample boxes in every pattern.
TEST(Downsample, PicturesOfAnySizeMatchChannelMeansAtEveryLaneWidth) {
    const PictureCase cases[] = {
        {"fill size", 320, 400, 176, 220},       {"whole buffer", 320, 400, 320, 400},
        {"exactly half", 320, 400, 160, 200},    {"odd sizes", 320, 400, 239, 201},
        {"odd buffer", 317, 203, 171, 103},      {"narrower than a vector", 320, 400, 7, 300},
        {"below half", 320, 400, 159, 199},      {"one row short of half", 320, 400, 300, 199},
        {"a small picture", 320, 400, 38, 48},   {"one column", 320, 400, 1, 200},
        {"edge boxes of one column", 320, 400, 318, 400},
    };
    testing::LanesChoice choice;
    for (const PictureCase& c : cases) {
        RasterCanvas canvas(c.sourceWidth, c.sourceHeight);
        std::mt19937 rng(static_cast<uint32_t>(c.width * 1000 + c.height));
        for (int32_t row = 0; row < canvas.height(); ++row)
            for (int32_t x = 0; x < canvas.width(); ++x)
                canvas.color(x, row) = rng() % 4 == 0 ? rng() | 0x00FFFFFFu : rng();
        for (const bool drawnOnly : {false, true}) {
            const std::vector<PackedColor> expected =
                drawnOnly ? plainBoxFilter(canvas, c.width, c.height, 1, c.sourceWidth - 1)
                          : plainBoxFilter(canvas, c.width, c.height, 0, c.sourceWidth);
            for (const simd::Lanes lanes : testing::availableLanes()) {
                ASSERT_TRUE(choice.use(lanes));
                SCOPED_TRACE(::testing::Message() << c.name << (drawnOnly ? ", drawn columns" : ", whole rows")
                                                  << ", lanes " << simd::lanesName(lanes));
                // One pixel spare past the picture: the filter writes no further.
                std::vector<PackedColor> got(expected.size() + 1, 0x5A5A5A5Au);
                if (drawnOnly) {
                    downsampleDrawnTo(canvas.r(), c.width, c.height, got.data());
                } else {
                    downsampleTo(canvas.r(), c.width, c.height, got.data());
                }
                EXPECT_EQ(got.back(), 0x5A5A5A5Au);
                got.pop_back();
                int mismatches = 0;
                for (size_t i = 0; i < got.size() && mismatches < 5; ++i) {
                    if (got[i] != expected[i]) {
                        ++mismatches;
                        ADD_FAILURE() << "pixel (" << i % c.width << ", " << i / c.width << ") is " << std::hex
                                      << got[i] << ", expected " << expected[i];
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace glyph
