// Terminals number the eight base colours red 1, green 2, blue 4: the
// console's blue and red bits swap places on the way.
#include "tools/render/ansi_text.h"

#include "console/console_setup.h"
#include "console/glyph_tables.h"
#include "platform/console_palette.h"
#include "raster/raster_target.h"

namespace glyph::tools {

namespace {

constexpr const char* kLowerHalfBlock = "\xE2\x96\x84";  // U+2584
constexpr const char* kReset = "\x1b[0m";

// Swaps bits 0 and 2 and keeps bit 1: console 1 (blue) becomes 4, 4 (red) becomes 1 and 3 becomes
// 6. Intensity is left to the callers.
int terminalColour(uint8_t c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

// A colour's SGR parameters: "38;2;R;G;B" (or 48) in 24 bits, else the
// console colour's code.
std::string sgrOf(uint32_t colour, bool foreground, TerminalColorForm form) {
    // In the palette form a console colour is looked up and marked direct, so it goes out in 24
    // bits.
    if ((colour & kGlyphDirectColor) == 0 && form == TerminalColorForm::ConsolePalette) {
        colour = kGlyphDirectColor | kConsolePaletteRgb[colour & 0x0F];
    }
    // A console colour left at this point is written as its 16-colour code.
    if ((colour & kGlyphDirectColor) == 0) {
        const auto console = static_cast<uint8_t>(colour & 0x0F);
        return std::to_string(foreground ? sgrForeground(console) : sgrBackground(console));
    }
    // A direct colour holds red in bits 16-23, green in 8-15 and blue in 0-7.
    return std::string(foreground ? "38;2;" : "48;2;") + std::to_string((colour >> 16) & 0xFF) + ';' +
           std::to_string((colour >> 8) & 0xFF) + ';' + std::to_string(colour & 0xFF);
}

}  // namespace

// Intensity picks the bright range: 12 (intensity and red) gives 90 + 1 = 91, and sgrBackground(1)
// gives 40 + 4 = 44.
int sgrForeground(uint8_t c) { return ((c & 8) ? 90 : 30) + terminalColour(c); }
int sgrBackground(uint8_t c) { return ((c & 8) ? 100 : 40) + terminalColour(c); }

std::string encodeAnsi(const std::vector<uint16_t>& attributes) {
    std::string out;
    out.reserve(static_cast<size_t>(kConsoleCells) * 6);
    for (int32_t row = 0; row < kConsoleRows; ++row) {
        // The reset at the end of each line clears the colours, so each row's first cell always
        // writes its codes again.
        int last = -1;  // no colours set at the start of a line
        for (int32_t column = 0; column < kConsoleColumns; ++column) {
            // Only the low byte counts: its low nibble is the foreground and its high nibble the
            // background.
            const int attribute = attributes[static_cast<size_t>(row) * kConsoleColumns + column] & 0xFF;
            if (attribute != last) {
                out += "\x1b[" + std::to_string(sgrForeground(attribute & 0x0F)) + ';' +
                       std::to_string(sgrBackground((attribute >> 4) & 0x0F)) + 'm';
                last = attribute;
            }
            // Every cell is the same glyph, so the foreground colours the cell's lower half and
            // the background its upper half.
            out += kLowerHalfBlock;
        }
        out += kReset;
        out += '\n';
    }
    return out;
}

std::string encodeAnsiCells(const std::vector<GlyphColorCell>& cells, TerminalColorForm form) {
    std::string out;
    out.reserve(static_cast<size_t>(kConsoleCells) * 8);
    for (int32_t row = 0; row < kConsoleRows; ++row) {
        bool set = false;  // no colours set at the start of a line
        uint32_t foreground = 0;
        uint32_t background = 0;
        for (int32_t column = 0; column < kConsoleColumns; ++column) {
            const GlyphColorCell& cell = cells[static_cast<size_t>(row) * kConsoleColumns + column];
            // A change in either colour writes both, as one SGR sequence.
            if (!set || cell.foreground != foreground || cell.background != background) {
                out += "\x1b[" + sgrOf(cell.foreground, true, form) + ';' + sgrOf(cell.background, false, form) + 'm';
                set = true;
                foreground = cell.foreground;
                background = cell.background;
            }
            char utf8[4];
            // The count encodeUtf8 returns is the number of bytes of utf8 appended.
            out.append(utf8, static_cast<size_t>(encodeUtf8(static_cast<char32_t>(cell.codePoint), utf8)));
        }
        out += kReset;
        out += '\n';
    }
    return out;
}

}  // namespace glyph::tools
