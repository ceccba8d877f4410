// kitty answers its graphics query with OK or an error; terminals without
// the protocol ignore the APC string. XTSMGRAPHICS (CSI ? 1 ; 1 ; 0 S)
// reads the number of sixel colour registers; CSI 16 t and CSI 14 t the
// cell and text area in pixels; CSI > 0 q the name and version.
#include "platform/vt/terminal_query.h"

#include <algorithm>
#include <cstring>

namespace glyph::term {

std::string terminalQueryBytes(DWORD questions) {
    std::string bytes;
    if ((questions & TERMINAL_ASK_GRAPHICS) != 0) {
        bytes += "\x1b_Gi=" + std::to_string(InputDecoder::kKittyQueryId) + ",s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\";
        bytes += "\x1b[?1;1;0S";
    }
    if ((questions & TERMINAL_ASK_CELL_SIZE) != 0) bytes += "\x1b[16t\x1b[14t";
    if ((questions & TERMINAL_ASK_VERSION) != 0) bytes += "\x1b[>0q";
    bytes += "\x1b[c";
    return bytes;
}

TerminalGraphicsInfo graphicsInfoOf(const TerminalReplies& replies, int columns, int rows) {
    TerminalGraphicsInfo info{};
    info.answered = replies.primaryAttributes ? TRUE : FALSE;
    info.sixel = replies.sixel ? TRUE : FALSE;
    info.kitty = replies.kittyGraphics ? TRUE : FALSE;
    info.colorRegisters = static_cast<DWORD>(std::max(replies.colorRegisters, 0));
    int cellWidth = replies.cellWidth;
    int cellHeight = replies.cellHeight;
    if ((cellWidth <= 0 || cellHeight <= 0) && columns > 0 && rows > 0) {
        cellWidth = replies.areaWidth / columns;
        cellHeight = replies.areaHeight / rows;
    }
    // A cell larger than any screen is no answer.
    if (cellWidth > 0 && cellHeight > 0 && cellWidth <= 1024 && cellHeight <= 1024)
        info.cellPixels = COORD{static_cast<SHORT>(cellWidth), static_cast<SHORT>(cellHeight)};
    const size_t length = std::min(replies.version.size(), sizeof info.version - 1);
    std::memcpy(info.version, replies.version.data(), length);
    info.version[length] = '\0';
    return info;
}

}  // namespace glyph::term
