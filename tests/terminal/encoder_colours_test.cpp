// The terminal encoder's colour forms and true-colour cells read back
// through a terminal emulator: the 16 console colours in each form, 24-bit
// cells beside console cells, the repaint a change of form owes, and the
// bytes an unchanged or slightly changed true-colour frame costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "emulated_terminal.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::term {
namespace {

using testing::EmulatedTerminal;
using testing::kDirectColor;
using testing::paletteIndexOfConsoleColour;

constexpr char32_t kLowerHalfBlock = 0x2584;
constexpr int kSide = 16;

// The classic console's colours by attribute colour, written out here so the
// encoder's table is checked against an independent copy.
constexpr uint32_t kClassicConsole[16] = {
    0x000000,  // black
    0x000080,  // navy
    0x008000,  // green
    0x008080,  // teal
    0x800000,  // maroon
    0x800080,  // purple
    0x808000,  // olive
    0xC0C0C0,  // silver
    0x808080,  // grey
    0x0000FF,  // blue
    0x00FF00,  // lime
    0x00FFFF,  // aqua
    0xFF0000,  // red
    0xFF00FF,  // fuchsia
    0xFFFF00,  // yellow
    0xFFFFFF,  // white
};

// Every attribute byte once: cell (x, y) has foreground x and background y.
std::vector<CHAR_INFO> everyAttribute() {
    std::vector<CHAR_INFO> cells(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            cells[y * kSide + x].Char.AsciiChar = static_cast<char>(220);
            cells[y * kSide + x].Attributes = static_cast<WORD>(x | y << 4);
        }
    }
    return cells;
}

// True-colour cells whose channels take one-, two- and three-digit values.
TrueColorCell trueCellAt(int x, int y) {
    return TrueColorCell{static_cast<uint32_t>((x * 17) << 16 | (y * 9) << 8 | (x * y) % 256),
                         static_cast<uint32_t>((255 - y * 3) << 16 | (x * 5) << 8 | 7)};
}

// How a console colour should reach the screen in a form: a palette index
// (the terminal's theme decides) or a 24-bit colour.
struct Shown {
    int index;
    uint32_t rgb;
};

Shown expectedShown(TerminalColorForm form, int consoleColour) {
    if (form == TerminalColorForm::Ansi16) return Shown{paletteIndexOfConsoleColour(consoleColour), 0};
    return Shown{kDirectColor, kClassicConsole[consoleColour]};
}

void expectConsoleCell(const EmulatedTerminal& screen, int x, int y, WORD attributes, TerminalColorForm form) {
    const testing::EmulatedCell shown = screen.cell(x, y);
    const Shown foreground = expectedShown(form, attributes & 0x0F);
    const Shown background = expectedShown(form, (attributes >> 4) & 0x0F);
    EXPECT_EQ(uint32_t(shown.glyph), uint32_t(kLowerHalfBlock)) << x << "," << y;
    EXPECT_EQ(shown.foreground, foreground.index) << x << "," << y;
    EXPECT_EQ(shown.background, background.index) << x << "," << y;
    if (foreground.index == kDirectColor) {
        EXPECT_EQ(shown.foregroundRgb, foreground.rgb) << x << "," << y;
    }
    if (background.index == kDirectColor) {
        EXPECT_EQ(shown.backgroundRgb, background.rgb) << x << "," << y;
    }
}

TerminalEncoder squareEncoder(TerminalColorForm form) {
    TerminalEncoder encoder;
    encoder.setBufferSize(kSide, kSide);
    encoder.setTerminalSize(kSide, kSide);
    encoder.setColorForm(form);
    return encoder;
}

TEST(EncoderColours, EachFormShowsEveryConsoleColourAsItsOwn) {
    const std::vector<CHAR_INFO> cells = everyAttribute();
    for (const TerminalColorForm form : {TerminalColorForm::Ansi16, TerminalColorForm::ConsolePalette}) {
        SCOPED_TRACE(form == TerminalColorForm::Ansi16 ? "16 colours" : "console palette");
        TerminalEncoder encoder = squareEncoder(form);
        EmulatedTerminal screen(kSide, kSide);
        screen.feed(encoder.encode(cells.data()));
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) expectConsoleCell(screen, x, y, cells[y * kSide + x].Attributes, form);
        }
    }
}

// A checkerboard of true-colour and console cells: each shows its own
// colours, and the console cells keep the form's colours around them.
TEST(EncoderColours, TrueColourCellsShowTheirRgbBesideConsoleCells) {
    const std::vector<CHAR_INFO> cells = everyAttribute();
    std::vector<TrueColorCell> trueCells(kSide * kSide);
    std::vector<uint8_t> marks(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            trueCells[y * kSide + x] = trueCellAt(x, y);
            marks[y * kSide + x] = (x + y) % 2;
        }
    }
    for (const TerminalColorForm form : {TerminalColorForm::Ansi16, TerminalColorForm::ConsolePalette}) {
        SCOPED_TRACE(form == TerminalColorForm::Ansi16 ? "16 colours" : "console palette");
        TerminalEncoder encoder = squareEncoder(form);
        EmulatedTerminal screen(kSide, kSide);
        screen.feed(encoder.encode(cells.data(), trueCells.data(), marks.data()));
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                if (!marks[y * kSide + x]) {
                    expectConsoleCell(screen, x, y, cells[y * kSide + x].Attributes, form);
                    continue;
                }
                const testing::EmulatedCell shown = screen.cell(x, y);
                EXPECT_EQ(uint32_t(shown.glyph), uint32_t(kLowerHalfBlock)) << x << "," << y;
                EXPECT_EQ(shown.foreground, kDirectColor) << x << "," << y;
                EXPECT_EQ(shown.background, kDirectColor) << x << "," << y;
                EXPECT_EQ(shown.foregroundRgb, trueCellAt(x, y).lower) << x << "," << y;
                EXPECT_EQ(shown.backgroundRgb, trueCellAt(x, y).upper) << x << "," << y;
            }
        }
    }
}

// Every colour on screen changes with the form, so a change repaints all of
// it; setting the form already in use changes nothing.
TEST(EncoderColours, ChangeOfFormRepaintsEveryCell) {
    const std::vector<CHAR_INFO> cells = everyAttribute();
    TerminalEncoder encoder = squareEncoder(TerminalColorForm::Ansi16);
    EmulatedTerminal screen(kSide, kSide);
    screen.feed(encoder.encode(cells.data()));
    for (const TerminalColorForm form :
         {TerminalColorForm::ConsolePalette, TerminalColorForm::Ansi16, TerminalColorForm::ConsolePalette}) {
        encoder.setColorForm(form);
        screen.feed(encoder.encode(cells.data()));
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) expectConsoleCell(screen, x, y, cells[y * kSide + x].Attributes, form);
        }
        encoder.setColorForm(form);
        EXPECT_TRUE(encoder.encode(cells.data()).empty());
    }
}

class TrueColourBytes : public ::testing::Test {
protected:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 50;

    void SetUp() override {
        encoder.setBufferSize(kColumns, kRows);
        encoder.setTerminalSize(kColumns, kRows);
    }
    std::string_view encode() { return encoder.encode(cells.data(), trueCells.data(), marks.data()); }

    TerminalEncoder encoder;
    std::vector<CHAR_INFO> cells = std::vector<CHAR_INFO>(kColumns * kRows);
    std::vector<TrueColorCell> trueCells = std::vector<TrueColorCell>(kColumns * kRows, TrueColorCell{0x4080C0, 0x102030});
    std::vector<uint8_t> marks = std::vector<uint8_t>(kColumns * kRows, 1);
};

// One colour over the whole screen is set once; presented again, nothing.
TEST_F(TrueColourBytes, UnchangedFrameWritesNothingAndOneColourIsSetOnce) {
    const std::string repaint(encode());
    size_t settings = 0;
    for (size_t at = repaint.find("38;2;"); at != std::string::npos; at = repaint.find("38;2;", at + 1)) ++settings;
    EXPECT_EQ(settings, 1u);
    EXPECT_EQ(encode(), "");
}

// One changed cell: the shortest move, its two colours (each frame starts
// from unknown colours), the
// glyph, inside the update bracket. A console cell written over it goes
// back to a 16-colour setting.
TEST_F(TrueColourBytes, OneChangedCellCostsOneMoveItsColourAndTheGlyph) {
    encode();
    trueCells[3 * kColumns + 5].upper = 0x405060;
    EXPECT_EQ(encode(), "\x1b[?2026h\x1b[4;6H\x1b[38;2;64;128;192;48;2;64;80;96m\xe2\x96\x84\x1b[m\x1b[?2026l");
    marks[3 * kColumns + 5] = 0;
    cells[3 * kColumns + 5].Char.AsciiChar = static_cast<char>(220);
    cells[3 * kColumns + 5].Attributes = 0x1E;
    EXPECT_EQ(encode(), "\x1b[?2026h\x1b[4;6H\x1b[93;44m\xe2\x96\x84\x1b[m\x1b[?2026l");
}

// Every cell a colour of its own, 24-bit settings on every cell: more bytes
// than the room the encoder starts with, so the output grows mid-frame and
// the whole frame still arrives.
TEST_F(TrueColourBytes, AFrameLongerThanTheFirstRoomArrivesWhole) {
    auto colourAt = [](int x, int y, uint32_t salt) {
        return ((static_cast<uint32_t>(x) * 2654435761u) ^ (static_cast<uint32_t>(y) * 40503u) ^ salt) & 0xFFFFFFu;
    };
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            trueCells[y * kColumns + x] = TrueColorCell{colourAt(x, y, 0x123456), colourAt(x, y, 0xABCDEF)};
        }
    }
    const std::string repaint(encode());
    EXPECT_GT(repaint.size(), size_t{kColumns} * kRows * (14 + 9 + 3));
    EmulatedTerminal screen(kColumns, kRows);
    screen.feed(repaint);
    int mismatches = 0;
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kColumns; ++x) {
            const testing::EmulatedCell shown = screen.cell(x, y);
            if ((shown.foregroundRgb != colourAt(x, y, 0x123456) || shown.backgroundRgb != colourAt(x, y, 0xABCDEF)) &&
                mismatches++ < 5) {
                ADD_FAILURE() << "cell " << x << "," << y;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace glyph::term
