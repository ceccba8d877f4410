// The picture formats read back: cell attributes to pixels and palette
// colours, ANSI colour codes, and the PNG and GIF files through their own
// libraries' readers.
#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>

#include "app/player.h"
#include "tests/tools/tool_test_support.h"
#include "tools/render/ansi_text.h"
#include "tools/render/console_picture.h"
#include "tools/render/gif_animation.h"
#include "tools/render/png_file.h"

namespace glyph::tools {
namespace {

using testing::TempDir;

// A capture whose cells all hold `odd` in the odd phase and `even` in the even one.
FrameCapture uniformCapture(uint16_t odd, uint16_t even) {
    FrameCapture c;
    c.oddAttributes.assign(kConsoleCells, odd);
    c.evenAttributes.assign(kConsoleCells, even);
    return c;
}

TEST(ConsolePicture, ForegroundIsTheLowerPixelAndBackgroundTheUpper) {
    FrameCapture c = uniformCapture(0, 0);
    c.oddAttributes[kConsoleColumns * 3 + 7] = 0x1C;  // cell (7, 3): navy background, red foreground
    const ConsolePicture p = consolePicture(c, Phase::Odd);
    EXPECT_EQ(p.first[kFrameWidth * 6 + 7], 0x1);  // upper pixel, row 2r
    EXPECT_EQ(p.first[kFrameWidth * 7 + 7], 0xC);  // lower pixel, row 2r + 1
    EXPECT_EQ(p.first[kFrameWidth * 7 + 8], 0x0);
}

TEST(ConsolePicture, PaletteFollowsTheConsoleBitOrder) {
    struct Case {
        uint8_t colour;
        Rgb rgb;
    };
    const Case cases[] = {
        {0x1, {0x00, 0x00, 0x80}},  // blue bit alone: navy
        {0x2, {0x00, 0x80, 0x00}},  // green
        {0x4, {0x80, 0x00, 0x00}},  // red bit alone: maroon
        {0x7, {0xC0, 0xC0, 0xC0}},  // silver
        {0x8, {0x80, 0x80, 0x80}},  // grey
        {0x9, {0x00, 0x00, 0xFF}},  // blue
        {0xE, {0xFF, 0xFF, 0x00}},  // yellow
        {0xF, {0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colour));
        const Rgb got = pixelColor(c.colour, c.colour);
        EXPECT_EQ(got.r, c.rgb.r);
        EXPECT_EQ(got.g, c.rgb.g);
        EXPECT_EQ(got.b, c.rgb.b);
    }
}

TEST(ConsolePicture, PhasesPickTheirCellsAndBlendAverages) {
    const FrameCapture c = uniformCapture(0x99, 0xFF);  // blue in the odd phase, white in the even one
    const ConsolePicture odd = consolePicture(c, Phase::Odd);
    const ConsolePicture even = consolePicture(c, Phase::Even);
    const ConsolePicture blend = consolePicture(c, Phase::Blend);
    EXPECT_EQ(odd.first[0], 0x9);
    EXPECT_EQ(odd.second[0], 0x9);
    EXPECT_EQ(even.first[0], 0xF);
    const Rgb mixed = pixelColor(blend.first[0], blend.second[0]);
    EXPECT_EQ(mixed.r, 0x7F);
    EXPECT_EQ(mixed.g, 0x7F);
    EXPECT_EQ(mixed.b, 0xFF);

    const Image image = renderPicture(blend, 2);
    ASSERT_EQ(image.width, 160);
    ASSERT_EQ(image.height, 200);
    EXPECT_EQ(image.rgb[(199 * 160 + 159) * 3 + 0], 0x7F);
    EXPECT_EQ(image.rgb[(199 * 160 + 159) * 3 + 2], 0xFF);
}

TEST(AnsiText, ConsoleColoursMapToTerminalCodes) {
    struct Case {
        uint8_t colour;
        int fg, bg;
    };
    const Case cases[] = {
        {0x0, 30, 40}, {0x1, 34, 44}, {0x2, 32, 42}, {0x4, 31, 41}, {0x6, 33, 43},
        {0x7, 37, 47}, {0x8, 90, 100}, {0x9, 94, 104}, {0xC, 91, 101}, {0xF, 97, 107},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.colour));
        EXPECT_EQ(sgrForeground(c.colour), c.fg);
        EXPECT_EQ(sgrBackground(c.colour), c.bg);
    }
}

TEST(AnsiText, OneLinePerRowColoursSentOnlyOnChangeResetAtEveryLineEnd) {
    std::vector<uint16_t> attributes(kConsoleCells, 0x1C);
    attributes[1] = 0xF0;  // row 0: 0x1C, 0xF0, then 0x1C again
    const std::string text = encodeAnsi(attributes);
    const std::string block = "\xE2\x96\x84";
    const std::string firstLine = text.substr(0, text.find('\n') + 1);
    const std::string start = "\x1b[91;44m" + block + "\x1b[30;107m" + block + "\x1b[91;44m" + block + block;
    EXPECT_EQ(firstLine.substr(0, start.size()), start);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), kConsoleRows);
    // Every line ends with a reset, so nothing leaks into the shell's prompt.
    EXPECT_EQ(text.substr(text.size() - 5), "\x1b[0m\n");
    size_t blocks = 0;
    for (size_t at = text.find(block); at != std::string::npos; at = text.find(block, at + 1)) ++blocks;
    EXPECT_EQ(blocks, static_cast<size_t>(kConsoleCells));
    // Row 1 repeats one colour: a single code at its start.
    const std::string secondLine = text.substr(firstLine.size(), text.find('\n', firstLine.size()) + 1 - firstLine.size());
    EXPECT_EQ(std::count(secondLine.begin(), secondLine.end(), '\x1b'), 2);
}

TEST(PngFile, ReadsBackPixelForPixel) {
    TempDir dir;
    Image image = makeImage(5, 3, Rgb{0, 0, 0});
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 5; ++x) image.set(x, y, Rgb{static_cast<uint8_t>(x * 50), static_cast<uint8_t>(y * 100), 7});
    }
    const std::string path = (dir.path() / "p.png").string();
    ASSERT_EQ(writePng(path, image), "");

    png_image read{};
    read.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&read, path.c_str())) << read.message;
    read.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(read));
    ASSERT_TRUE(png_image_finish_read(&read, nullptr, pixels.data(), 0, nullptr)) << read.message;
    EXPECT_EQ(read.width, 5u);
    EXPECT_EQ(read.height, 3u);
    EXPECT_EQ(pixels, image.rgb);
}

TEST(PngFile, UnwritablePathGivesAMessageNamingTheFile) {
    TempDir dir;
    const std::string path = (dir.path() / "missing" / "p.png").string();
    const std::string message = writePng(path, makeImage(2, 2, Rgb{1, 2, 3}));
    EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
}

struct GifFrame {
    int delay;
    int left, top, width, height;
};

std::vector<GifFrame> readGifFrames(const std::string& path, GifFileType** out) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    EXPECT_NE(gif, nullptr) << GifErrorString(error);
    std::vector<GifFrame> frames;
    if (gif == nullptr || DGifSlurp(gif) != GIF_OK) return frames;
    for (int i = 0; i < gif->ImageCount; ++i) {
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        const GifImageDesc& d = gif->SavedImages[i].ImageDesc;
        frames.push_back({control.DelayTime, d.Left, d.Top, d.Width, d.Height});
    }
    *out = gif;
    return frames;
}

TEST(GifAnimation, UnchangedPicturesMergeAndChangesAreWrittenAsTheirRectangle) {
    TempDir dir;
    const std::string path = (dir.path() / "a.gif").string();
    ConsolePicture plain{std::vector<uint8_t>(kFramePixels, 0x9), std::vector<uint8_t>(kFramePixels, 0x9)};
    ConsolePicture marked = plain;
    marked.first[kFrameWidth * 10 + 20] = 0xF;  // one blended pixel: blue with white

    GifAnimation gif;
    ASSERT_EQ(gif.open(path, 2), "");
    ASSERT_EQ(gif.add(plain, 4), "");
    ASSERT_EQ(gif.add(plain, 4), "");  // same picture: the first one stays up for 8
    ASSERT_EQ(gif.add(marked, 12), "");
    ASSERT_EQ(gif.close(), "");

    GifFileType* read = nullptr;
    const std::vector<GifFrame> frames = readGifFrames(path, &read);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(read->SWidth, 160);
    EXPECT_EQ(read->SHeight, 200);
    EXPECT_EQ(frames[0].delay, 8);
    EXPECT_EQ(frames[0].width, 160);
    EXPECT_EQ(frames[1].delay, 12);
    // The changed frame pixel is a 2 x 2 block at (40, 20).
    EXPECT_EQ(frames[1].left, 40);
    EXPECT_EQ(frames[1].top, 20);
    EXPECT_EQ(frames[1].width, 2);
    EXPECT_EQ(frames[1].height, 2);
    // The colour map holds the blend exactly.
    const GifColorType c = read->SColorMap->Colors[read->SavedImages[1].RasterBits[0]];
    const Rgb want = pixelColor(0xF, 0x9);
    EXPECT_EQ(c.Red, want.r);
    EXPECT_EQ(c.Green, want.g);
    EXPECT_EQ(c.Blue, want.b);
    int error = 0;
    DGifCloseFile(read, &error);
}

}  // namespace
}  // namespace glyph::tools
