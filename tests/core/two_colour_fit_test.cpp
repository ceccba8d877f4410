// The two-colour choice against a search of every pattern and colour pair,
// on random blocks of every glyph size.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "console/two_colour_fit.h"
#include "platform/console_palette.h"

namespace glyph {
namespace {

// The rounded channel means of the sub-pixels a pattern selects.
uint32_t meanOf(const std::vector<uint32_t>& block, uint32_t pattern, bool selected) {
    uint32_t sums[3] = {};
    uint32_t n = 0;
    for (size_t i = 0; i < block.size(); ++i) {
        if (((pattern >> i) & 1u) != static_cast<uint32_t>(selected)) continue;
        ++n;
        for (int c = 0; c < 3; ++c) sums[c] += (block[i] >> (8 * c)) & 0xFF;
    }
    uint32_t mean = 0;
    for (int c = 0; c < 3; ++c) mean |= (n == 0 ? 0 : (2 * sums[c] + n) / (2 * n)) << (8 * c);
    return mean;
}

// Random blocks: every colour free, and few colours (where ties are common).
std::vector<std::vector<uint32_t>> randomBlocks(int32_t count, int32_t blocks) {
    std::mt19937 engine(static_cast<uint32_t>(count) * 7919u);
    auto random = [&engine] { return static_cast<uint32_t>(engine()); };
    std::vector<std::vector<uint32_t>> out;
    for (int32_t b = 0; b < blocks; ++b) {
        std::vector<uint32_t> block(static_cast<size_t>(count));
        const uint32_t few[3] = {random() & 0xFFFFFF, random() & 0xFFFFFF, random() & 0xFFFFFF};
        for (auto& pixel : block) pixel = b % 2 == 0 ? random() & 0xFFFFFF : few[random() % 3];
        out.push_back(block);
    }
    return out;
}

TEST(TwoColourFit, TrueColoursAreTheBestOfEveryPattern) {
    for (const int32_t count : {4, 6, 8}) {
        for (const auto& block : randomBlocks(count, 200)) {
            uint64_t best = UINT64_MAX;
            for (uint32_t pattern = 0; pattern < (1u << count); ++pattern) {
                const uint64_t error = patternError(block.data(), count, pattern, meanOf(block, pattern, true),
                                                    meanOf(block, pattern, false));
                best = std::min(best, error);
            }
            const CellFit fit = fitTrueColours(block.data(), count);
            EXPECT_EQ(fit.error, best);
            EXPECT_EQ(patternError(block.data(), count, fit.pattern, fit.foreground, fit.background), fit.error);
            EXPECT_EQ(fit.pattern & 1u, 0u);
        }
    }
}

TEST(TwoColourFit, PaletteColoursAreTheBestOfEveryPairAndPattern) {
    for (const int32_t count : {4, 6, 8}) {
        for (const auto& block : randomBlocks(count, 30)) {
            uint64_t best = UINT64_MAX;
            for (uint32_t foreground = 0; foreground < 16; ++foreground) {
                for (uint32_t background = 0; background < 16; ++background) {
                    for (uint32_t pattern = 0; pattern < (1u << count); ++pattern) {
                        best = std::min(best, patternError(block.data(), count, pattern, kConsolePaletteRgb[foreground],
                                                           kConsolePaletteRgb[background]));
                    }
                }
            }
            const CellFit fit = fitPaletteColours(block.data(), count, kConsolePaletteRgb);
            EXPECT_EQ(fit.error, best);
            EXPECT_EQ(patternError(block.data(), count, fit.pattern, kConsolePaletteRgb[fit.foreground],
                                   kConsolePaletteRgb[fit.background]),
                      fit.error);
            EXPECT_EQ(fit.pattern & 1u, 0u);
        }
    }
}

TEST(TwoColourFit, UniformAndTwoColourBlocksAreExact) {
    const uint32_t flat[8] = {0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456, 0x123456};
    const CellFit uniform = fitTrueColours(flat, 8);
    EXPECT_EQ(uniform.pattern, 0u);
    EXPECT_EQ(uniform.error, 0u);
    EXPECT_EQ(uniform.foreground, 0x123456u);
    EXPECT_EQ(uniform.background, 0x123456u);
    // A diagonal of red on blue, in the palette's own colours.
    const uint32_t diagonal[4] = {0x0000FF, 0xFF0000, 0xFF0000, 0x0000FF};
    const CellFit palette = fitPaletteColours(diagonal, 4, kConsolePaletteRgb);
    EXPECT_EQ(palette.pattern, 0b0110u);
    EXPECT_EQ(palette.background, 9u);
    EXPECT_EQ(palette.foreground, 12u);
    EXPECT_EQ(palette.error, 0u);
}

}  // namespace
}  // namespace glyph
