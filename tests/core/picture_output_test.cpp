// Pictures for terminals of any size: the layout, the box filter, and which
// platform calls a present makes in each size and colour mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "app/player.h"
#include "console/picture_layout.h"
#include "platform/fake/fake_platform.h"
#include "raster/downsample.h"
#include "raster/triangle_fill.h"
#include "raster_canvas.h"
#include "tests/support/lane_choice.h"

namespace glyph {
namespace {

TEST(PictureLayout, LargestFourByFiveThatFitsCentred) {
    struct Case {
        int32_t columns, rows, maxWidth, maxHeight;
        PictureLayout expected;
    } cases[] = {
        {80, 24, 80, 100, {38, 48, 21, 0}},      // a default terminal: the whole picture, narrower
        {80, 50, 80, 100, {80, 100, 0, 0}},      // exactly the console's size
        {100, 60, 80, 100, {80, 100, 10, 5}},    // fit never enlarges
        {200, 110, 320, 400, {176, 220, 12, 0}}, // fill uses the height
        {400, 300, 320, 400, {320, 400, 40, 50}},
        {40, 100, 320, 400, {40, 50, 0, 37}},    // a tall, narrow terminal
        {1, 1, 80, 100, {}},                     // too small for any picture
        {3, 1, 80, 100, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows);
        const PictureLayout got = layoutPicture(c.columns, c.rows, c.maxWidth, c.maxHeight);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
    }
}

// At the frame's own size the box filter is the frame's filter, flags and all.
TEST(DownsampleTo, MatchesTheFrameFilterAtTheFrameSize) {
    RasterTarget target;
    target.allocate(4);
    std::mt19937 rng(7);
    for (int32_t i = 0; i < target.width * target.height; ++i) target.colorBuffer()[i] = rng();
    downsample(target);
    std::vector<PackedColor> pixels(kFramePixels);
    downsampleTo(target, kFrameWidth, kFrameHeight, pixels.data());
    EXPECT_EQ(pixels, std::vector<PackedColor>(target.frame, target.frame + kFramePixels));
}

// Any picture size against the box filter written plainly: each output pixel
// the truncated mean of its box's samples per channel, the flag byte from its
// top-left sample. Sizes cover boxes of one sample, uneven boxes, and boxes
// too large for the packed sums.
TEST(DownsampleTo, EverySizeGivesThePlainBoxFilter) {
    RasterTarget target;
    target.allocate(4);
    std::mt19937 rng(11);
    for (int32_t i = 0; i < target.width * target.height; ++i) target.colorBuffer()[i] = rng();
    const int32_t sizes[][2] = {{176, 220}, {38, 48}, {320, 400}, {319, 399}, {7, 3}, {2, 2}, {1, 1}, {160, 13}};
    for (const auto& size : sizes) {
        const int32_t width = size[0], height = size[1];
        SCOPED_TRACE(::testing::Message() << width << " x " << height);
        std::vector<PackedColor> expected(static_cast<size_t>(width) * height);
        for (int32_t y = 0; y < height; ++y) {
            const int32_t top = y * target.height / height;
            const int32_t bottom = std::max(top + 1, (y + 1) * target.height / height);
            for (int32_t x = 0; x < width; ++x) {
                const int32_t left = x * target.width / width;
                const int32_t right = std::max(left + 1, (x + 1) * target.width / width);
                uint64_t sums[3] = {};
                for (int32_t row = top; row < bottom; ++row)
                    for (int32_t col = left; col < right; ++col)
                        for (int k = 0; k < 3; ++k) sums[k] += (target.colorBuffer()[row * target.width + col] >> (8 * k)) & 0xFFu;
                const uint64_t n = static_cast<uint64_t>((bottom - top) * (right - left));
                expected[static_cast<size_t>(y * width + x)] =
                    (target.colorBuffer()[top * target.width + left] & 0xFF000000u) |
                    static_cast<uint32_t>(sums[2] / n) << 16 | static_cast<uint32_t>(sums[1] / n) << 8 |
                    static_cast<uint32_t>(sums[0] / n);
            }
        }
        std::vector<PackedColor> got(expected.size());
        downsampleTo(target, width, height, got.data());
        EXPECT_EQ(got, expected);
    }
}

// A scene that covers the whole buffer in one colour: the rasterizer draws
// every column but the first and the last, which keep the clear colour.
void drawUniformScene(RasterTarget& target, PackedColor color) {
    target.clear();
    for (int32_t row = 0; row < target.height; ++row) fillSpan(target, row, 0, target.width, 1000, 1000, color);
}

constexpr PackedColor kUniformScene = 0x00C08040u;

// The sharp picture's filter keeps such a scene exactly its colour at every
// width up to the buffer's and at every lane width: no column shows the
// clear colour of the edge columns. The boxes along a row do not depend on
// the buffer's height, so a buffer eight rows tall takes every kind of box
// down a column (one row, two, several) at little cost.
TEST(FillPicture, TheFilterKeepsAUniformSceneUniformAtEveryWidth) {
    testing::RasterCanvas canvas(320, 8);
    drawUniformScene(canvas.r(), kUniformScene);
    ASSERT_EQ(canvas.color(0, 0), kClearColor) << "the edge column is expected to stay clear";
    testing::LanesChoice choice;
    std::vector<PackedColor> pixels(320 * 8);
    for (const simd::Lanes lanes : testing::availableLanes()) {
        ASSERT_TRUE(choice.use(lanes));
        for (int32_t width = 1; width <= 320; ++width) {
            for (int32_t height = 1; height <= 8; ++height) {
                downsampleDrawnTo(canvas.r(), width, height, pixels.data());
                for (int32_t i = 0; i < width * height; ++i) {
                    if (pixels[static_cast<size_t>(i)] == kUniformScene) continue;
                    ADD_FAILURE() << width << " x " << height << " (lanes " << simd::lanesName(lanes) << "): column "
                                  << i % width << " is " << std::hex << pixels[static_cast<size_t>(i)];
                    break;
                }
            }
        }
    }
}

// The same scene through the whole fill present (plan, layout, filter and
// cells) gives the same cells everywhere in the picture, repeating with the
// dither's period of two columns and two rows: at every terminal width from
// the smallest to 320 columns, over a range of heights, in each colour mode.
TEST(FillPicture, AUniformSceneGivesUniformCellsAtEveryTerminalSize) {
    RasterTarget target;
    target.allocate(4);
    drawUniformScene(target, kUniformScene);
    const AttributeTables tables = buildAttributeTables();

    std::vector<std::pair<int32_t, int32_t>> sizes;  // columns, rows
    for (int32_t columns = 2; columns <= 320; ++columns) sizes.emplace_back(columns, 200);
    for (int32_t rows = 1; rows < 200; rows += 3) sizes.emplace_back(320, rows);
    sizes.emplace_back(200, 110);
    sizes.emplace_back(400, 300);

    for (const ColorMode color : {ColorMode::Ansi16, ColorMode::Console, ColorMode::True}) {
        PictureBuilder builder;
        uint32_t generation = 0;
        for (size_t index = 0; index < sizes.size(); ++index) {
            // 16 colours at every size; the other modes, whose cells differ
            // only in how they are written, at every fifth.
            if (color != ColorMode::Ansi16 && index % 5 != 0) continue;
            const auto [columns, rows] = sizes[index];
            const PresentPlan plan = planPresent(SizeMode::Fill, color, columns, rows);
            const PictureLayout& layout = plan.layout;
            if (layout.width == 0) continue;
            builder.build(target, tables, plan, false, ++generation);
            // An edge line runs down the whole picture: three rows show it.
            const int32_t lastRow = layout.top + layout.height / 2 - 1;
            int wrong = 0;
            for (const int32_t y : {layout.top, (layout.top + lastRow) / 2, lastRow}) {
                for (int32_t x = layout.left; x < layout.left + layout.width; ++x) {
                    // The cell of the same dither phase in the picture's middle.
                    const int32_t mx = layout.left + (layout.width / 2 & ~1) + (x - layout.left) % 2;
                    const int32_t my = layout.top + (layout.height / 4 & ~1) + (y - layout.top) % 2;
                    const size_t at = static_cast<size_t>(y) * columns + x;
                    const size_t middle = static_cast<size_t>(my) * columns + mx;
                    const bool same = plan.trueColor
                                          ? builder.trueCells()[at].upper == builder.trueCells()[middle].upper &&
                                                builder.trueCells()[at].lower == builder.trueCells()[middle].lower
                                          : builder.cells()[at].Attributes == builder.cells()[middle].Attributes;
                    if (!same && ++wrong <= 2)
                        ADD_FAILURE() << columns << " x " << rows << " (colour " << static_cast<int>(color)
                                      << "): picture column " << x - layout.left << " of " << layout.width
                                      << ", row " << y - layout.top << " differs from the picture";
                }
            }
        }
    }
}

class PictureOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        r->target.allocate(4);
        r->target.clear();
        for (PackedColor& p : r->target.frame) p = 0x000000FFu;
    }
    void terminal(SHORT columns, SHORT rows) {
        fake::platform().terminalColumns = columns;
        fake::platform().terminalRows = rows;
    }
    std::unique_ptr<Player> r = std::make_unique<Player>();
};

TEST_F(PictureOutputTest, ExactInSixteenColoursMakesOnlyTheClassicCalls) {
    r->output.configure(SizeMode::Exact, ColorMode::Ansi16);
    r->present();
    EXPECT_EQ(fake::platform().names(), (std::vector<std::string>{"WriteConsoleOutputA", "SetConsoleCursorInfo"}));
}

TEST_F(PictureOutputTest, AutoFitsASmallTerminalAndIsExactOnlyAtTheConsolesSize) {
    r->output.configure(SizeMode::Auto, ColorMode::Ansi16);
    terminal(80, 24);
    r->present();
    EXPECT_EQ(fake::platform().count("SetConsoleScreenBufferSize"), 1);
    ASSERT_EQ(fake::platform().lastCells.size(), 80u * 24u);
    // Blue sky inside the picture's columns, black outside them.
    EXPECT_EQ(fake::platform().lastCells[21 + 1].Attributes & 0x77, 0x11);
    EXPECT_EQ(fake::platform().lastCells[20].Attributes, 0);
    EXPECT_EQ(fake::platform().lastCells[21 + 38].Attributes, 0);

    fake::reset();
    terminal(80, 50);
    r->present();
    const auto& calls = fake::platform().calls;
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1].name, "SetConsoleScreenBufferSize");
    EXPECT_EQ(calls[1].args, (std::vector<int64_t>{0, 80, 50}));
    EXPECT_EQ(fake::platform().lastCells.size(), 4000u);
}

// On a terminal larger than the console the classic cells would sit in its
// top-left corner beside what the terminal showed before: auto shows the
// same cells centred, every other cell black.
TEST_F(PictureOutputTest, AutoCentresThePictureOnALargerTerminal) {
    std::mt19937 rng(5);
    for (PackedColor& p : r->target.frame) p = rng() & 0x00FFFFFFu;
    r->output.configure(SizeMode::Auto, ColorMode::Ansi16);
    terminal(80, 50);
    r->present();
    const std::vector<CHAR_INFO> classic = fake::platform().lastCells;
    ASSERT_EQ(classic.size(), 4000u);
    struct Case {
        SHORT columns, rows;
        int32_t left, top;
    } cases[] = {{200, 110, 60, 30}, {81, 50, 0, 0}, {80, 51, 0, 0}, {100, 60, 10, 5}, {120, 50, 20, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows);
        terminal(c.columns, c.rows);
        // Two presents: the second has the classic one's dither phase.
        r->present();
        r->present();
        const auto& cells = fake::platform().lastCells;
        ASSERT_EQ(cells.size(), static_cast<size_t>(c.columns) * static_cast<size_t>(c.rows));
        int wrong = 0;
        for (int32_t y = 0; y < c.rows; ++y) {
            for (int32_t x = 0; x < c.columns; ++x) {
                const CHAR_INFO& got = cells[static_cast<size_t>(y) * c.columns + x];
                const bool inside = x >= c.left && x < c.left + 80 && y >= c.top && y < c.top + 50;
                const CHAR_INFO want =
                    inside ? classic[static_cast<size_t>(y - c.top) * 80 + (x - c.left)] : CHAR_INFO{{' '}, 0};
                if ((got.Attributes != want.Attributes || got.Char.AsciiChar != want.Char.AsciiChar) && ++wrong <= 3)
                    ADD_FAILURE() << "cell (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(PictureOutputTest, TrueColourWritesOncePerRenderedFrame) {
    r->output.configure(SizeMode::Exact, ColorMode::True);
    for (int pass = 0; pass < 4; ++pass) r->present();
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputTrueColor"), 1);
    ASSERT_EQ(fake::platform().lastTrueColorCells.size(), 4000u);
    EXPECT_EQ(fake::platform().lastTrueColorCells[0].upper, 0x0000FFu);
    r->framesRendered += 1;
    r->present();
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputTrueColor"), 2);
}

// Glyph pictures have no dither: one write per rendered frame, in the glyph
// call alone, the sky's blue as console colour 9 or in 24 bits.
TEST_F(PictureOutputTest, GlyphsWriteOncePerRenderedFrame) {
    for (const ColorMode color : {ColorMode::Ansi16, ColorMode::True}) {
        fake::reset();
        r->output.configure(SizeMode::Exact, color, GlyphMode::Sextant);
        for (int pass = 0; pass < 3; ++pass) r->present();
        EXPECT_EQ(fake::platform().count("WriteConsoleOutputGlyphs"), 1);
        EXPECT_EQ(fake::platform().count("WriteConsoleOutputA"), 0);
        EXPECT_EQ(fake::platform().count("WriteConsoleOutputTrueColor"), 0);
        ASSERT_EQ(fake::platform().lastGlyphCells.size(), 4000u);
        const GlyphColorCell& cell = fake::platform().lastGlyphCells[40 * 25 + 40];
        EXPECT_EQ(cell.codePoint, uint32_t{U' '});
        EXPECT_EQ(cell.background, color == ColorMode::True ? (kGlyphDirectColor | 0x0000FFu) : 9u);
        r->framesRendered += 1;
        r->present();
        EXPECT_EQ(fake::platform().count("WriteConsoleOutputGlyphs"), 2);
    }
}

// A console without 24-bit cells (Windows) shows the 16-colour picture instead.
TEST_F(PictureOutputTest, TrueColourFallsBackWhereTheConsoleHasNone) {
    fake::platform().trueColorResult = FALSE;
    r->output.configure(SizeMode::Exact, ColorMode::True);
    r->present();
    r->present();
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputTrueColor"), 1);
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputA"), 2);
}

TEST_F(PictureOutputTest, TrueColourShowsAFlagAsTheMeanOfBothPhases) {
    r->output.configure(SizeMode::Exact, ColorMode::True);
    // Level 1 over a black group: the even phase whitens UL, the odd one LR.
    r->target.frame[0] = 0x01000000u;
    r->target.frame[1] = r->target.frame[80] = r->target.frame[81] = 0;
    r->present();
    const auto& cells = fake::platform().lastTrueColorCells;
    EXPECT_EQ(cells[0].upper, 0x7F7F7Fu);
    EXPECT_EQ(cells[1].lower, 0x7F7F7Fu);
    EXPECT_EQ(cells[0].lower, 0u);
    EXPECT_EQ(cells[1].upper, 0u);
}

}  // namespace
}  // namespace glyph
