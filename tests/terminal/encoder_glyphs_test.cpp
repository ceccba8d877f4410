// Glyph cells through the terminal encoder, read back by a terminal
// emulator: their code points (up to four UTF-8 bytes) and colours beside
// console cells, and only a changed glyph written again.
#include <gtest/gtest.h>

#include <vector>

#include "emulated_terminal.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::term {
namespace {

using testing::EmulatedTerminal;
using testing::kDirectColor;
using testing::paletteIndexOfConsoleColour;

constexpr int kSide = 8;
// A quadrant, a sextant and an octant.
constexpr char32_t kGlyphs[] = {U'\u259A', U'\U0001FB0D', U'\U0001CD42'};

GlyphColorCell glyphCellAt(int x, int y) {
    const auto i = static_cast<uint32_t>(y * kSide + x);
    // Even rows in console colours, odd rows in 24-bit ones.
    const uint32_t foreground = y % 2 == 0 ? i % 16 : kGlyphDirectColor | (0x102030u * (i + 1) & 0xFFFFFFu);
    const uint32_t background = y % 2 == 0 ? (i + 5) % 16 : kGlyphDirectColor | (0x030201u * (i + 7) & 0xFFFFFFu);
    return GlyphColorCell{static_cast<uint32_t>(kGlyphs[i % 3]), foreground, background};
}

void expectColour(int shownIndex, uint32_t shownRgb, uint32_t colour) {
    if ((colour & kGlyphDirectColor) != 0) {
        EXPECT_EQ(shownIndex, kDirectColor);
        EXPECT_EQ(shownRgb, colour & 0xFFFFFFu);
    } else {
        EXPECT_EQ(shownIndex, paletteIndexOfConsoleColour(static_cast<int>(colour)));
    }
}

struct Fixture {
    std::vector<CHAR_INFO> cells = std::vector<CHAR_INFO>(kSide * kSide);
    std::vector<TrueColorCell> trueCells = std::vector<TrueColorCell>(kSide * kSide);
    std::vector<uint8_t> marks = std::vector<uint8_t>(kSide * kSide);
    std::vector<GlyphColorCell> glyphs = std::vector<GlyphColorCell>(kSide * kSide);
    TerminalEncoder encoder;
    EmulatedTerminal screen{kSide, kSide};

    Fixture() {
        for (int i = 0; i < kSide * kSide; ++i) {
            cells[i].Char.AsciiChar = 'A';
            cells[i].Attributes = 0x1E;
            glyphs[i] = glyphCellAt(i % kSide, i / kSide);
            // A console cell every third cell.
            marks[i] = i % 3 == 2 ? 0 : 2;
        }
        encoder.setBufferSize(kSide, kSide);
        encoder.setTerminalSize(kSide, kSide);
    }
    std::string_view encode() { return encoder.encode(cells.data(), trueCells.data(), marks.data(), glyphs.data()); }
};

TEST(EncoderGlyphs, GlyphCellsShowTheirCodePointAndColours) {
    Fixture f;
    f.screen.feed(f.encode());
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            SCOPED_TRACE(::testing::Message() << x << "," << y);
            const testing::EmulatedCell shown = f.screen.cell(x, y);
            if (f.marks[static_cast<size_t>(y * kSide + x)] == 0) {
                EXPECT_EQ(uint32_t(shown.glyph), uint32_t('A'));
                continue;
            }
            const GlyphColorCell& cell = f.glyphs[static_cast<size_t>(y * kSide + x)];
            EXPECT_EQ(uint32_t(shown.glyph), cell.codePoint);
            expectColour(shown.foreground, shown.foregroundRgb, cell.foreground);
            expectColour(shown.background, shown.backgroundRgb, cell.background);
        }
    }
}

TEST(EncoderGlyphs, OnlyAChangedGlyphIsWrittenAgain) {
    Fixture f;
    f.screen.feed(f.encode());
    EXPECT_TRUE(f.encode().empty());
    // The same colours, another glyph.
    f.glyphs[9].codePoint = U'\u2584';
    const std::string bytes(f.encode());
    EXPECT_NE(bytes.find("\xE2\x96\x84"), std::string::npos);
    // One cell: a move, its two 24-bit colours and the glyph in the
    // synchronized update, none of the cells around it.
    EXPECT_LT(bytes.size(), 80u);
    EXPECT_EQ(bytes.find("\xE2\x96\x9A"), std::string::npos);
    f.screen.feed(bytes);
    EXPECT_EQ(uint32_t(f.screen.cell(1, 1).glyph), uint32_t(U'\u2584'));
}

}  // namespace
}  // namespace glyph::term
