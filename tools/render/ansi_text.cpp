// Terminals number the eight base colours red 1, green 2, blue 4: the
// console's blue and red bits swap places on the way.
#include "tools/render/ansi_text.h"

#include "console/console_setup.h"
#include "raster/raster_target.h"

namespace glyph::tools {

namespace {

constexpr const char* kLowerHalfBlock = "\xE2\x96\x84";  // U+2584
constexpr const char* kReset = "\x1b[0m";

int terminalColour(uint8_t c) { return ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2); }

}  // namespace

int sgrForeground(uint8_t c) { return ((c & 8) ? 90 : 30) + terminalColour(c); }
int sgrBackground(uint8_t c) { return ((c & 8) ? 100 : 40) + terminalColour(c); }

std::string encodeAnsi(const std::vector<uint16_t>& attributes) {
    std::string out;
    out.reserve(static_cast<size_t>(kConsoleCells) * 6);
    for (int32_t row = 0; row < kConsoleRows; ++row) {
        int last = -1;  // no colours set at the start of a line
        for (int32_t column = 0; column < kConsoleColumns; ++column) {
            const int attribute = attributes[static_cast<size_t>(row) * kConsoleColumns + column] & 0xFF;
            if (attribute != last) {
                out += "\x1b[" + std::to_string(sgrForeground(attribute & 0x0F)) + ';' +
                       std::to_string(sgrBackground((attribute >> 4) & 0x0F)) + 'm';
                last = attribute;
            }
            out += kLowerHalfBlock;
        }
        out += kReset;
        out += '\n';
    }
    return out;
}

}  // namespace glyph::tools
