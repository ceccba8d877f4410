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

// Of equal errors the pictures keep the first pair (a <= b, in order) with
// each sub-pixel on the nearer colour (a on ties), turned so sub-pixel 0 is
// the background: a faster search must choose the very same cells. Uniform
// and few-colour blocks, where ties are the rule.
TEST(TwoColourFit, PaletteTiesKeepTheFirstPair) {
    std::mt19937 engine(4711);
    auto random = [&engine] { return static_cast<uint32_t>(engine()); };
    for (const int32_t count : {4, 6, 8}) {
        for (int32_t b = 0; b < 60; ++b) {
            std::vector<uint32_t> block(static_cast<size_t>(count));
            // A palette colour or one next to it (first, one as near to black
            // as to grey), and a free one.
            const uint32_t near = b == 0 ? 0x404040u : kConsolePaletteRgb[random() % 16] ^ (random() % 4);
            const uint32_t two[2] = {near, random() & 0xFFFFFF};
            for (auto& pixel : block) pixel = b % 3 == 0 ? two[0] : two[random() % 2];
            uint64_t best = UINT64_MAX;
            uint32_t bestA = 0, bestB = 0, nearerB = 0;
            for (uint32_t a = 0; a < 16; ++a) {
                for (uint32_t c = a; c < 16; ++c) {
                    uint32_t takesC = 0;
                    uint64_t error = 0;
                    for (int32_t i = 0; i < count; ++i) {
                        const uint64_t toA = patternError(&block[static_cast<size_t>(i)], 1, 0, 0, kConsolePaletteRgb[a]);
                        const uint64_t toC = patternError(&block[static_cast<size_t>(i)], 1, 0, 0, kConsolePaletteRgb[c]);
                        error += std::min(toA, toC);
                        takesC |= toC < toA ? 1u << i : 0u;
                    }
                    if (error < best) {
                        best = error;
                        bestA = a;
                        bestB = c;
                        nearerB = takesC;
                    }
                }
            }
            const bool flip = (nearerB & 1u) != 0;
            const uint32_t pattern = flip ? ~nearerB & ((1u << count) - 1) : nearerB;
            const uint32_t background = flip ? bestB : bestA;
            const CellFit fit = fitPaletteColours(block.data(), count, kConsolePaletteRgb);
            EXPECT_EQ(fit.pattern, pattern);
            EXPECT_EQ(fit.background, background);
            EXPECT_EQ(fit.foreground, pattern == 0 ? background : (flip ? bestA : bestB));
            EXPECT_EQ(fit.error, best);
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
