// The finer glyphs as a terminal receives them: a frame's ANSI text and
// cast, replayed through a terminal emulator we did not write, read back as
// sub-pixels (each cell's glyph and two colours) must be the PNG's glyph
// picture in 16 colours, and the picture's own colours in true colour.
#include <png.h>

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "console/console_setup.h"
#include "console/glyph_picture.h"
#include "platform/console_palette.h"
#include "tests/terminal/emulated_terminal.h"
#include "tests/tools/tool_test_support.h"
#include "tools/render/flight_session.h"
#include "tools/render/render_run.h"

namespace glyph::tools {
namespace {

using testing::EmulatedTerminal;
using testing::TempDir;

constexpr int32_t kFrame = 3000;
// At scale 2 a cell is 2 x 4 pixels: every sub-pixel of every mode keeps
// at least one row of its own.
constexpr int32_t kScale = 2;
constexpr int32_t kCellHeight = 2 * kScale;

uint32_t rgbOf(const png_byte* p) { return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]; }

// The sub-pixel grid, 2 x 80 across and rows x 50 down, as 0x00RRGGBB.
struct SubPixels {
    int32_t rows = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int32_t x, int32_t y) const { return rgb[static_cast<size_t>(y) * 2 * kConsoleColumns + x]; }
};

// The terminal's cells taken apart again: the glyph back to its pattern,
// the colours to RGB (a palette colour as the classic console shows it).
SubPixels decode(const EmulatedTerminal& terminal, GlyphMode mode) {
    std::map<char32_t, uint32_t> patternOf;
    for (uint32_t p = 0; p < glyphPatternCountOf(mode); ++p) patternOf[glyphCodePoint(mode, p)] = p;
    int consoleOfPalette[16];
    for (int c = 0; c < 16; ++c) consoleOfPalette[testing::paletteIndexOfConsoleColour(c)] = c;
    auto rgb = [&](int index, uint32_t direct) {
        if (index == testing::kDirectColor) return direct;
        return index >= 0 && index < 16 ? kConsolePaletteRgb[consoleOfPalette[index]] : 0xFF000000u;
    };

    SubPixels out;
    out.rows = glyphRowsOf(mode);
    out.rgb.assign(static_cast<size_t>(2 * kConsoleColumns) * static_cast<size_t>(out.rows * kConsoleRows), 0);
    for (int32_t cy = 0; cy < kConsoleRows; ++cy) {
        for (int32_t cx = 0; cx < kConsoleColumns; ++cx) {
            const testing::EmulatedCell cell = terminal.cell(cx, cy);
            const auto found = patternOf.find(cell.glyph);
            EXPECT_NE(found, patternOf.end()) << "cell (" << cx << ", " << cy << ") U+" << std::hex
                                              << static_cast<uint32_t>(cell.glyph);
            if (found == patternOf.end()) return out;
            for (int32_t i = 0; i < 2 * out.rows; ++i) {
                const bool set = ((found->second >> i) & 1u) != 0;
                out.rgb[static_cast<size_t>(cy * out.rows + i / 2) * 2 * kConsoleColumns + 2 * cx + i % 2] =
                    set ? rgb(cell.foreground, cell.foregroundRgb) : rgb(cell.background, cell.backgroundRgb);
            }
        }
    }
    return out;
}

// Each sub-pixel of the PNG at the first pixel row its glyph gives it.
SubPixels pngSubPixels(const std::filesystem::path& path, GlyphMode mode) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    SubPixels out;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << image.message;
        return out;
    }
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        ADD_FAILURE() << image.message;
        return out;
    }
    EXPECT_EQ(image.width, static_cast<uint32_t>(kConsoleColumns * kScale));
    out.rows = glyphRowsOf(mode);
    const int32_t width = 2 * kConsoleColumns;
    out.rgb.resize(static_cast<size_t>(width) * static_cast<size_t>(out.rows * kConsoleRows));
    for (int32_t y = 0; y < out.rows * kConsoleRows; ++y) {
        int32_t dy = 0;
        while (dy * out.rows / kCellHeight < y % out.rows) ++dy;
        const int32_t row = y / out.rows * kCellHeight + dy;
        for (int32_t x = 0; x < width; ++x) {
            out.rgb[static_cast<size_t>(y * width + x)] =
                rgbOf(&pixels[(static_cast<size_t>(row) * image.width + static_cast<size_t>(x)) * 3]);
        }
    }
    return out;
}

// The picture's own glyph cells in true colour, as sub-pixels.
SubPixels trueColourSubPixels(GlyphMode mode) {
    FlightSession session;
    session.render(kFrame);
    std::vector<PackedColor> samples;
    sampleSubPixels(session.target(), mode, kConsoleColumns, kConsoleRows, samples);
    std::vector<GlyphCell> cells(static_cast<size_t>(kConsoleCells));
    buildGlyphCells(samples.data(), mode, kConsoleColumns, kConsoleRows, true, cells.data(), kConsoleColumns);
    SubPixels out;
    out.rows = glyphRowsOf(mode);
    out.rgb.resize(samples.size());
    for (int32_t cy = 0; cy < kConsoleRows; ++cy) {
        for (int32_t cx = 0; cx < kConsoleColumns; ++cx) {
            const GlyphCell& cell = cells[static_cast<size_t>(cy * kConsoleColumns + cx)];
            for (int32_t i = 0; i < 2 * out.rows; ++i) {
                out.rgb[static_cast<size_t>(cy * out.rows + i / 2) * 2 * kConsoleColumns + 2 * cx + i % 2] =
                    ((cell.pattern >> i) & 1u) != 0 ? cell.foreground : cell.background;
            }
        }
    }
    return out;
}

std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ANSI file as `cat` hands it to a terminal: the line discipline turns
// each line feed into a return and a line feed.
void feedAnsi(EmulatedTerminal& terminal, const std::filesystem::path& path) {
    std::string bytes;
    for (const char c : readText(path)) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    terminal.feed(bytes);
}

void feedCast(EmulatedTerminal& terminal, const std::filesystem::path& path) {
    std::istringstream lines(readText(path));
    std::string line;
    std::getline(lines, line);  // the header
    while (std::getline(lines, line)) terminal.feed(nlohmann::json::parse(line)[2].get<std::string>());
}

void expectSame(const SubPixels& shown, const SubPixels& expected) {
    ASSERT_EQ(shown.rgb.size(), expected.rgb.size());
    int wrong = 0;
    for (int32_t y = 0; y < expected.rows * kConsoleRows; ++y) {
        for (int32_t x = 0; x < 2 * kConsoleColumns; ++x) {
            if (shown.at(x, y) != expected.at(x, y) && ++wrong <= 3) {
                ADD_FAILURE() << "sub-pixel (" << x << ", " << y << "): " << std::hex << shown.at(x, y) << " against "
                              << expected.at(x, y);
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

std::string render(const std::filesystem::path& dir, OutputFormat format, GlyphMode mode, ColorMode color) {
    RenderOptions o;
    o.frames = {kFrame};
    o.format = format;
    o.outDir = dir.string();
    o.glyphs = mode;
    o.color = color;
    o.scale = kScale;
    o.phase = Phase::Odd;
    if (format == OutputFormat::Cast) o.name = "frame.cast";
    std::ostringstream errors;
    EXPECT_EQ(runRender(o, errors, false), kExitDone) << errors.str();
    return errors.str();
}

TEST(GlyphOutputs, AnsiAndCastReplayToThePicturesSubPixels) {
    for (const GlyphMode mode : {GlyphMode::Quadrant, GlyphMode::Sextant, GlyphMode::Octant}) {
        SCOPED_TRACE(glyphRowsOf(mode));
        TempDir dir;
        render(dir.path(), OutputFormat::Png, mode, ColorMode::Ansi16);
        const SubPixels png = pngSubPixels(dir.path() / "frame-03000.png", mode);
        const SubPixels trueColour = trueColourSubPixels(mode);
        for (const ColorMode color : {ColorMode::Ansi16, ColorMode::True}) {
            SCOPED_TRACE(color == ColorMode::True ? "true colour" : "16 colours");
            const std::filesystem::path out = dir.path() / (color == ColorMode::True ? "true" : "16");
            render(out, OutputFormat::Ansi, mode, color);
            render(out, OutputFormat::Cast, mode, color);
            const SubPixels& expected = color == ColorMode::True ? trueColour : png;
            {
                SCOPED_TRACE("ansi");
                // A row more than the picture, for the last line's feed.
                EmulatedTerminal terminal(kConsoleColumns, kConsoleRows + 1);
                feedAnsi(terminal, out / "frame-03000.ans");
                expectSame(decode(terminal, mode), expected);
            }
            {
                SCOPED_TRACE("cast");
                EmulatedTerminal terminal(kConsoleColumns, kConsoleRows);
                feedCast(terminal, out / "frame.cast");
                expectSame(decode(terminal, mode), expected);
            }
        }
    }
}

}  // namespace
}  // namespace glyph::tools
