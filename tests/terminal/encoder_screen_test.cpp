// The terminal encoder's output read back through a terminal emulator: every
// cell's glyph and colours, over successive frames with changes, after a
// resize, and clipped to a terminal smaller than the buffer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "emulated_terminal.h"
#include "platform/vt/cp437_unicode.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::term {
namespace {

using testing::EmulatedTerminal;
using testing::paletteIndexOfConsoleColour;

constexpr int kColumns = 80;
constexpr int kRows = 50;
constexpr char32_t kLowerHalfBlock = 0x2584;

using Cells = std::vector<CHAR_INFO>;

CHAR_INFO halfBlock(WORD attributes) {
    CHAR_INFO cell{};
    cell.Char.AsciiChar = static_cast<char>(220);
    cell.Attributes = attributes;
    return cell;
}

// Every attribute byte appears, and neighbouring cells and rows differ, so
// a cell written in the wrong place shows.
Cells patternFrame(int seed, int columns = kColumns, int rows = kRows) {
    Cells cells(static_cast<size_t>(columns) * rows);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            cells[y * columns + x] = halfBlock(static_cast<WORD>((x * 7 + y * 13 + seed * 31) & 0xFF));
        }
    }
    return cells;
}

// Checks the visible part of the screen against the cells, and that the
// terminal outside the buffer is blank.
void expectScreenShows(const EmulatedTerminal& terminal, const Cells& cells, int columns = kColumns,
                       int rows = kRows) {
    int mismatches = 0;
    for (int y = 0; y < terminal.rows(); ++y) {
        for (int x = 0; x < terminal.columns(); ++x) {
            const testing::EmulatedCell shown = terminal.cell(x, y);
            if (x >= columns || y >= rows) {
                if (shown.glyph != 0 && mismatches++ < 5) ADD_FAILURE() << "stray glyph at " << x << "," << y;
                continue;
            }
            const WORD attributes = cells[y * columns + x].Attributes;
            const int foreground = paletteIndexOfConsoleColour(attributes & 0x0F);
            const int background = paletteIndexOfConsoleColour((attributes >> 4) & 0x0F);
            if ((shown.glyph != kLowerHalfBlock || shown.foreground != foreground ||
                 shown.background != background) &&
                mismatches++ < 5) {
                ADD_FAILURE() << "cell " << x << "," << y << ": glyph U+" << std::hex << uint32_t(shown.glyph)
                              << std::dec << " fg " << shown.foreground << " bg " << shown.background
                              << ", expected fg " << foreground << " bg " << background;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(terminal.scrolledLines(), 0) << "the screen scrolled";
}

TEST(EncoderOnScreen, FirstFrameShowsEveryCellInItsColours) {
    EmulatedTerminal terminal(kColumns, kRows);
    TerminalEncoder encoder;
    encoder.setBufferSize(kColumns, kRows);
    encoder.setTerminalSize(kColumns, kRows);
    const Cells cells = patternFrame(0);
    terminal.feed(encoder.encode(cells.data()));
    expectScreenShows(terminal, cells);
}

// Successive frames, each a different kind of change from the one before.
TEST(EncoderOnScreen, SuccessiveFramesKeepTheScreenExact) {
    struct Step {
        const char* name;
        std::function<void(Cells&)> change;
    };
    const Step steps[] = {
        {"unchanged", [](Cells&) {}},
        {"one cell in the middle", [](Cells& c) { c[25 * kColumns + 40].Attributes ^= 0x99; }},
        {"first and last cell", [](Cells& c) {
             c.front().Attributes ^= 0x0F;
             c.back().Attributes ^= 0xF0;
         }},
        {"the whole last column", [](Cells& c) {
             for (int y = 0; y < kRows; ++y) c[y * kColumns + kColumns - 1].Attributes ^= 0x44;
         }},
        {"every other cell (a dither flip)", [](Cells& c) {
             for (size_t i = 0; i < c.size(); i += 2) c[i].Attributes ^= 0x88;
         }},
        {"two colours alternating, then swapping places", [](Cells& c) {
             for (size_t i = 0; i < c.size(); ++i) c[i].Attributes = (i % 2) ? 0x7F : 0xF7;
         }},
        {"the two colours swapped", [](Cells& c) {
             for (auto& cell : c) cell.Attributes = cell.Attributes == 0x7F ? 0xF7 : 0x7F;
         }},
        {"scattered runs", [](Cells& c) {
             for (size_t i = 3; i < c.size(); i += 97) {
                 for (size_t k = i; k < i + 5 && k < c.size(); ++k) c[k].Attributes = 0x1E;
             }
         }},
        {"long runs of one colour, the last reaching the right edge", [](Cells& c) {
             for (int y = 0; y < kRows; ++y) {
                 for (int x = 10 + y % 20; x < kColumns; ++x) {
                     c[y * kColumns + x].Attributes = static_cast<WORD>(0x2A + (x / 23) % 3);
                 }
             }
         }},
        {"colours only in the background", [](Cells& c) {
             for (auto& cell : c) cell.Attributes = static_cast<WORD>((cell.Attributes & 0x0F) | 0x90);
         }},
        {"a new picture", [](Cells& c) { c = patternFrame(5); }},
    };
    EmulatedTerminal terminal(kColumns, kRows);
    TerminalEncoder encoder;
    encoder.setBufferSize(kColumns, kRows);
    encoder.setTerminalSize(kColumns, kRows);
    Cells cells = patternFrame(1);
    terminal.feed(encoder.encode(cells.data()));
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(cells);
        terminal.feed(encoder.encode(cells.data()));
        expectScreenShows(terminal, cells);
    }
}

// A resize can leave anything on the terminal (reflowed or stale text); the
// next frame must repaint every cell whether or not the cells changed.
TEST(EncoderOnScreen, ResizeRepaintsEverything) {
    EmulatedTerminal terminal(100, 60);
    TerminalEncoder encoder;
    encoder.setBufferSize(kColumns, kRows);
    encoder.setTerminalSize(100, 60);
    const Cells cells = patternFrame(2);
    terminal.feed(encoder.encode(cells.data()));
    expectScreenShows(terminal, cells);

    terminal.resize(90, 55);
    terminal.feed("\x1b[0m\x1b[Hstale text\x1b[30;70Hmore of it\x1b[52;85Hx");
    encoder.setTerminalSize(90, 55);
    const std::string_view repaint = encoder.encode(cells.data());
    EXPECT_GT(repaint.size(), static_cast<size_t>(kColumns * kRows * 3));
    terminal.feed(repaint);
    expectScreenShows(terminal, cells);
}

// A terminal smaller than the buffer shows its top-left part; nothing may
// wrap onto the next row or scroll the screen, even when a frame changes the
// last visible column and auto-wrap has been turned back on meanwhile.
TEST(EncoderOnScreen, SmallTerminalShowsTheTopLeftClipped) {
    EmulatedTerminal terminal(60, 20);
    TerminalEncoder encoder;
    encoder.setBufferSize(kColumns, kRows);
    encoder.setTerminalSize(60, 20);

    Cells cells = patternFrame(3);
    auto visiblePart = [&cells] {
        Cells part;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 60; ++x) part.push_back(cells[y * kColumns + x]);
        }
        return part;
    };
    terminal.feed(encoder.encode(cells.data()));
    expectScreenShows(terminal, visiblePart(), 60, 20);

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        terminal.feed("\x1b[?7h");
        for (int y = 0; y < kRows; ++y) {
            for (int x = 55; x < kColumns; ++x) cells[y * kColumns + x].Attributes ^= static_cast<WORD>(0x11 << round);
        }
        terminal.feed(encoder.encode(cells.data()));
        expectScreenShows(terminal, visiblePart(), 60, 20);
    }
}

// Cells whose glyph is not the half block come out as code page 437 shows
// them; control bytes are glyphs too, never controls.
TEST(EncoderOnScreen, GlyphsFollowCodePage437) {
    struct Glyph {
        uint8_t byte;
        char32_t shown;
    };
    const Glyph glyphs[] = {
        {0x01, 0x263A}, {0x03, 0x2665}, {0x07, 0x2022}, {0x0A, 0x25D9}, {0x0D, 0x266A}, {0x1B, 0x2190},
        {'A', 'A'},     {'~', '~'},     {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7}, {0xB0, 0x2591},
        {0xC5, 0x253C}, {0xDB, 0x2588}, {0xDC, 0x2584}, {0xDF, 0x2580}, {0xE1, 0x00DF}, {0xE3, 0x03C0},
        {0xFB, 0x221A}, {0xFE, 0x25A0},
    };
    constexpr int kCount = static_cast<int>(std::size(glyphs));
    EmulatedTerminal terminal(kCount, 1);
    TerminalEncoder encoder;
    encoder.setBufferSize(kCount, 1);
    encoder.setTerminalSize(kCount, 1);
    Cells cells;
    for (const Glyph& g : glyphs) {
        CHAR_INFO cell{};
        cell.Char.AsciiChar = static_cast<char>(g.byte);
        cell.Attributes = 0x07;
        cells.push_back(cell);
    }
    terminal.feed(encoder.encode(cells.data()));
    for (int i = 0; i < kCount; ++i) {
        EXPECT_EQ(uint32_t(terminal.cell(i, 0).glyph), uint32_t(glyphs[i].shown)) << "byte " << int(glyphs[i].byte);
    }
    EXPECT_EQ(terminal.scrolledLines(), 0);
}

// All 256 bytes reach the terminal as the code points of the table.
TEST(EncoderOnScreen, EveryByteArrivesAsItsCodePoint) {
    EmulatedTerminal terminal(16, 16);
    TerminalEncoder encoder;
    encoder.setBufferSize(16, 16);
    encoder.setTerminalSize(16, 16);
    Cells cells(256);
    for (int byte = 0; byte < 256; ++byte) {
        cells[byte].Char.AsciiChar = static_cast<char>(byte);
        cells[byte].Attributes = 0x1F;
    }
    terminal.feed(encoder.encode(cells.data()));
    for (int byte = 0; byte < 256; ++byte) {
        EXPECT_EQ(uint32_t(terminal.cell(byte % 16, byte / 16).glyph),
                  uint32_t(cp437ToUnicode(static_cast<uint8_t>(byte))))
            << "byte " << byte;
    }
    EXPECT_EQ(terminal.scrolledLines(), 0);
}

}  // namespace
}  // namespace glyph::term
