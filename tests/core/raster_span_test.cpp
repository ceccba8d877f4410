// Span filling: clipping to the drawable columns, the far/near rejection of
// the clipped ends, fixed-point depth stepping, the strict depth test, and
// the glow span's flag counting.
#include <gtest/gtest.h>

#include <cstdint>

#include "raster_canvas.h"

namespace glyph {
namespace {

using testing::RasterCanvas;

constexpr int32_t kWidth = 16;
constexpr int32_t kRow = 1;

enum class SpanKind { Fill, Glow };

struct SpanCase {
    const char* name;
    int32_t x0, x1, z0, z1;
    // Expected written columns [first, end) and their buffer depths
    // depthAtFirst + (x - first) * depthStep.
    int32_t first, end;
    int64_t depthAtFirst, depthStep;
};

const SpanCase kSpanCases[] = {
    {"empty when x0 == x1", 5, 5, 1000, 1000, 0, 0, 0, 0},
    {"0 to width keeps off columns 0 and width-1", 0, kWidth, 32768, 32768, 1, kWidth - 1, 0x800000, 0},
    // The step is divided over the full width although the last column drawn is width-2.
    {"end at width steps over width columns", 0, kWidth, 1000, 1112, 1, kWidth - 1, 1000 * 256 + 1792, 1792},
    {"left clip takes depth at column 0", -10, 10, 1000, 3000, 1, 10, 2100 * 256, 25600},
    {"right clip takes depth at column width-1", 6, 26, 1000, 3000, 6, kWidth - 1, 1000 * 256, 25600},
    // -2560 / 3 truncates to -853, not -854.
    {"negative step truncates toward zero", 1, 4, 1000, 990, 1, 4, 256000, -853},
    {"starts past the width", kWidth + 1, kWidth + 4, 1000, 1000, 0, 0, 0, 0},
    {"starts at the width", kWidth, kWidth + 4, 1000, 1000, 0, 0, 0, 0},
    {"ends left of column 0", -5, -1, 1000, 1000, 0, 0, 0, 0},
    {"ends at column 0", -5, 0, 1000, 1000, 0, 0, 0, 0},
    {"depth 0 is not drawn", 1, 5, 0, 4, 2, 5, 256, 256},
    {"nearest-to-far depth is drawn", 1, 3, 65535, 65535, 1, 3, 0xFFFF00, 0},
    {"depth exactly at the far plane is not drawn", 1, 3, 65536, 65536, 0, 0, 0, 0},
    {"both ends behind the far plane", 1, 9, 65537, 70000, 0, 0, 0, 0},
    {"straddling the far plane draws the near part", 1, 9, 65532, 65540, 1, 5, 65532 * 256, 256},
    {"both ends in front of the near plane", 1, 9, -10, -2, 0, 0, 0, 0},
    // Without the rejection these depths would wrap into the drawable range.
    {"far beyond the far plane even where x256 wraps", 1, 9, 0x01000010, 0x01000010, 0, 0, 0, 0},
    {"far in front of the near plane even where x256 wraps", 1, 9, -0x00FFFFF0, -0x00FFFFF0, 0, 0, 0, 0},
    {"the clipped ends decide the rejection", -1000000, 10, 0, 16777400, 0, 0, 0, 0},
};

class SpanTable : public ::testing::TestWithParam<SpanKind> {};

TEST_P(SpanTable, ClipsRejectsAndStepsAsTabled) {
    const SpanKind kind = GetParam();
    for (const SpanCase& c : kSpanCases) {
        SCOPED_TRACE(c.name);
        RasterCanvas canvas(kWidth, 3);
        // Glow must leave colour channels alone, so give them something to keep.
        for (int32_t x = 0; x < kWidth; ++x) canvas.color(x, kRow) = 0x00123456u + static_cast<uint32_t>(x);
        if (kind == SpanKind::Fill) {
            fillSpan(canvas.r(), kRow, c.x0, c.x1, c.z0, c.z1, 0x00ABCDEFu);
        } else {
            glowSpan(canvas.r(), kRow, c.x0, c.x1, c.z0, c.z1, 0x00ABCDEFu);
        }
        for (int32_t x = 0; x < kWidth; ++x) {
            SCOPED_TRACE(x);
            const uint32_t before = 0x00123456u + static_cast<uint32_t>(x);
            const bool written = x >= c.first && x < c.end;
            if (kind == SpanKind::Fill) {
                EXPECT_EQ(canvas.color(x, kRow), written ? 0x00ABCDEFu : before);
                const int64_t depth = written ? c.depthAtFirst + (x - c.first) * c.depthStep : kClearDepth;
                EXPECT_EQ(canvas.depth(x, kRow), static_cast<uint32_t>(depth));
            } else {
                EXPECT_EQ(canvas.color(x, kRow), before + (written ? 0x01000000u : 0u));
                EXPECT_EQ(canvas.depth(x, kRow), kClearDepth);
            }
        }
        // The other rows are never touched.
        for (int32_t x = 0; x < kWidth; ++x) {
            EXPECT_TRUE(canvas.isClear(x, 0));
            EXPECT_TRUE(canvas.isClear(x, 2));
        }
        EXPECT_TRUE(canvas.guardsIntact());
    }
}

INSTANTIATE_TEST_SUITE_P(FillAndGlow, SpanTable, ::testing::Values(SpanKind::Fill, SpanKind::Glow),
                         [](const auto& info) { return info.param == SpanKind::Fill ? "Fill" : "Glow"; });

// The depth test is strict: equal depth loses; a nearer stored depth wins.
TEST(SpanDepthTest, PassesOnlyWhenStrictlyNearer) {
    for (const SpanKind kind : {SpanKind::Fill, SpanKind::Glow}) {
        RasterCanvas canvas(kWidth, 3);
        canvas.depth(4, kRow) = 0x7FFFFF;
        canvas.depth(5, kRow) = 0x800000;
        canvas.depth(6, kRow) = 0x800001;
        if (kind == SpanKind::Fill) {
            fillSpan(canvas.r(), kRow, 1, 10, 0x8000, 0x8000, 0x00FF0000u);
        } else {
            glowSpan(canvas.r(), kRow, 1, 10, 0x8000, 0x8000, 0x00FF0000u);
        }
        const PackedColor drawn = kind == SpanKind::Fill ? 0x00FF0000u : kClearColor + 0x01000000u;
        EXPECT_EQ(canvas.color(3, kRow), drawn);
        EXPECT_EQ(canvas.color(4, kRow), kClearColor);
        EXPECT_EQ(canvas.color(5, kRow), kClearColor);
        EXPECT_EQ(canvas.color(6, kRow), drawn);
        EXPECT_EQ(canvas.depth(5, kRow), 0x800000u);
        EXPECT_EQ(canvas.depth(6, kRow), kind == SpanKind::Fill ? 0x800000u : 0x800001u);
    }
}

// Spans one depth unit deep step by 1 per column, reaching the ends of the
// drawable range: 1 is drawn, and 0xFFFFFF loses to the cleared 0xFFFFFF.
TEST(SpanDepthTest, ReachesBothEndsOfTheDrawableRange) {
    struct Case {
        int32_t z0, z1;
        uint32_t depthAtColumn0;
        int32_t end;  // columns 1 to end - 1 are written
    };
    const Case cases[] = {
        {0, 1, 0, 256},
        {65535, 65536, 0xFFFF00, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z0);
        RasterCanvas canvas(300, 3);
        fillSpan(canvas.r(), kRow, 0, 256, c.z0, c.z1, 0x00ABCDEFu);
        for (int32_t x = 1; x < 300; ++x) {
            const bool written = x < c.end;
            ASSERT_EQ(canvas.color(x, kRow), written ? 0x00ABCDEFu : kClearColor) << x;
            if (written) {
                ASSERT_EQ(canvas.depth(x, kRow), c.depthAtColumn0 + static_cast<uint32_t>(x)) << x;
            }
        }
    }
}

// The whole colour word is stored, flag byte included.
TEST(FillSpan, StoresTheFlagByte) {
    RasterCanvas canvas(kWidth, 3);
    fillSpan(canvas.r(), kRow, 2, 4, 100, 100, 0xC3112233u);
    EXPECT_EQ(canvas.color(2, kRow), 0xC3112233u);
    EXPECT_EQ(canvas.color(3, kRow), 0xC3112233u);
}

// The flag byte counts coverings and wraps without carrying out of the word.
TEST(GlowSpan, CountsCoveringsInTheFlagByte) {
    struct Case {
        int coverings;
        PackedColor start, expected;
    };
    const Case cases[] = {
        {1, 0x000000FFu, 0x010000FFu},
        {2, 0x000000FFu, 0x020000FFu},
        {256, 0x000000FFu, 0x000000FFu},
        {1, 0xFF123456u, 0x00123456u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coverings);
        RasterCanvas canvas(kWidth, 3);
        canvas.color(7, kRow) = c.start;
        for (int i = 0; i < c.coverings; ++i) glowSpan(canvas.r(), kRow, 3, 12, 0x4000, 0x4000, 0);
        EXPECT_EQ(canvas.color(7, kRow), c.expected);
        EXPECT_EQ(canvas.depth(7, kRow), kClearDepth);
    }
}

}  // namespace
}  // namespace glyph
