// Pictures in real pixels: where the picture goes for a cell size, what a
// present sends (the engine's picture, once per rendered frame, over black
// cells written once), the way back to cells on a terminal that cannot
// take it, and the protocol chosen from the options and the terminal's
// answers.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/flight.h"
#include "app/player.h"
#include "app/player_options.h"
#include "console/pixel_picture.h"
#include "platform/fake/fake_platform.h"

namespace glyph {
namespace {

TEST(PixelPlacement, LargestFourByFiveUpToTheBufferCentredInPixels) {
    struct Case {
        int32_t columns, rows, cellWidth, cellHeight;
        PixelPlacement expected;
    } cases[] = {
        {80, 49, 8, 16, {320, 400, 20, 12, 0, 0}},   // room for the whole buffer's detail
        {80, 49, 7, 15, {320, 400, 17, 11, 1, 2}},   // centred inside a cell
        {80, 23, 10, 20, {320, 400, 24, 1, 0, 10}},  // height-bound, centred down
        {40, 20, 6, 12, {192, 240, 4, 0, 0, 0}},     // a small terminal: the picture shrinks, width-bound
        {1, 1, 3, 4, {}},                            // no room for 4 x 5 pixels
        {0, 10, 8, 16, {}},
        {80, 50, 0, 16, {}},                         // no cell size
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.columns << " x " << c.rows << " cells of " << c.cellWidth << " x "
                                          << c.cellHeight);
        const PixelPlacement got = placePixelPicture(c.columns, c.rows, c.cellWidth, c.cellHeight);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.column, c.expected.column);
        EXPECT_EQ(got.row, c.expected.row);
        EXPECT_EQ(got.offsetX, c.expected.offsetX);
        EXPECT_EQ(got.offsetY, c.expected.offsetY);
        EXPECT_EQ(got.width * 5, got.height * 4) << "the frame's shape";
    }
}

class PixelOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        r->target.allocate(4);
        r->target.clear();
        // A picture with detail in both directions.
        for (int32_t y = 0; y < r->target.height; ++y)
            for (int32_t x = 0; x < r->target.width; ++x)
                r->target.colorBuffer()[y * r->target.width + x] = static_cast<uint32_t>(x) << 16 | static_cast<uint32_t>(y / 2);
    }
    std::unique_ptr<Player> r = std::make_unique<Player>();
};

TEST_F(PixelOutputTest, TheEnginesPictureOncePerFrameOverBlackCells) {
    fake::platform().cellPixels = COORD{7, 15};
    r->output.configure(SizeMode::Auto, ColorMode::Ansi16);
    r->output.configurePixels(PixelProtocol::Sixel);
    for (int pass = 0; pass < 3; ++pass) r->present();
    EXPECT_EQ(fake::platform().pixelWriteCount, 1);
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputA"), 1) << "the black cells, once";
    ASSERT_EQ(fake::platform().lastCells.size(), 4000u);
    for (const CHAR_INFO& cell : fake::platform().lastCells) ASSERT_EQ(cell.Attributes, 0);
    // A sixel keeps off the last row: 80 x 49 cells of 7 x 15.
    EXPECT_EQ(fake::platform().lastPixelSize.X, 320);
    EXPECT_EQ(fake::platform().lastPixelSize.Y, 400);
    EXPECT_EQ(fake::platform().lastPixelCell.X, 17);
    EXPECT_EQ(fake::platform().lastPixelCell.Y, 11);
    EXPECT_EQ(fake::platform().lastPixelOffset.X, 1);
    EXPECT_EQ(fake::platform().lastPixelOffset.Y, 2);
    std::vector<uint32_t> expected;
    buildPixelPicture(r->target, 320, 400, expected);
    EXPECT_EQ(fake::platform().lastPixels, expected);

    r->framesRendered += 1;
    r->present();
    EXPECT_EQ(fake::platform().pixelWriteCount, 2);
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputA"), 1);

    // A resize places the picture again, over new black cells; kitty may
    // use the last row.
    r->output.configurePixels(PixelProtocol::Kitty);
    fake::platform().terminalColumns = 100;
    fake::platform().terminalRows = 30;
    r->present();
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputA"), 2);
    // 100 x 30 cells of 7 x 15: 700 x 450 pixels, the picture 25 below the top.
    EXPECT_EQ(fake::platform().lastPixelSize.Y, 400);
    EXPECT_EQ(fake::platform().lastPixelCell.Y, 1);
    EXPECT_EQ(fake::platform().lastPixelOffset.Y, 10);
}

TEST_F(PixelOutputTest, ATerminalWithoutACellSizeGetsCells) {
    r->output.configure(SizeMode::Exact, ColorMode::Ansi16, GlyphMode::Sextant);
    r->output.configurePixels(PixelProtocol::Kitty);
    r->present();
    r->present();
    EXPECT_EQ(fake::platform().pixelWriteCount, 0);
    EXPECT_EQ(fake::platform().count("WriteConsoleOutputGlyphs"), 1);
    EXPECT_FALSE(r->output.showsPixels());
}

TEST(PixelOptions, TheProtocolFromTheOptionAndTheTerminalsAnswers) {
    struct Case {
        PixelMode mode;
        bool sixel, kitty;
        std::optional<PixelProtocol> expected;
    } cases[] = {
        {PixelMode::Off, true, true, std::nullopt},
        {PixelMode::Auto, false, false, std::nullopt},
        {PixelMode::Auto, true, false, PixelProtocol::Sixel},
        {PixelMode::Auto, true, true, PixelProtocol::Kitty},
        {PixelMode::Sixel, false, false, PixelProtocol::Sixel},  // asked for: tried, whatever the answers
        {PixelMode::Kitty, true, false, PixelProtocol::Kitty},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolvePixelProtocol(c.mode, c.sixel, c.kitty), c.expected)
            << static_cast<int>(c.mode) << " " << c.sixel << c.kitty;
    }
    const char* argv[] = {"glyphmotor", "--pixels", "sextant"};
    const ParsedCommandLine parsed = parsePlayerOptions(3, argv);
    EXPECT_EQ(parsed.outcome, ParseOutcome::Error);
    EXPECT_EQ(parsed.error, "--pixels takes sixel, kitty, auto or off, not \"sextant\"");
    EXPECT_EQ(resolveGlyphMode(std::nullopt, nullptr, "xterm-256color", "kitty(0.31.0)"), GlyphMode::Sextant);
    EXPECT_EQ(resolveGlyphMode(std::nullopt, nullptr, "xterm-256color", "XTerm(379)"), GlyphMode::Half);
}

// Only a picture in pixels asks the terminal anything.
TEST(PixelOptions, TheTerminalIsAskedOnlyForPixels) {
    for (const PixelMode mode : {PixelMode::Off, PixelMode::Auto}) {
        fake::reset();
        fake::platform().graphics.answered = TRUE;
        fake::platform().graphics.kitty = TRUE;
        auto player = std::make_unique<Player>();
        PlayerOptions options;
        options.pixels = mode;
        options.music = false;
        startPlayer(*player, options, nullptr);
        EXPECT_EQ(fake::platform().count("QueryTerminalGraphics"), mode == PixelMode::Off ? 0 : 1);
        EXPECT_EQ(player->output.showsPixels(), mode != PixelMode::Off);
    }
}

}  // namespace
}  // namespace glyph
