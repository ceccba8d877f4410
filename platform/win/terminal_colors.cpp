// The Windows console shows its own palette and has no 24-bit cells: the
// terminal's colour calls change nothing there and say so, unless the
// player moved its pictures onto the terminal layer (UseVirtualTerminal).
// Pictures in pixels are not drawn on Windows: the terminal's answers
// would arrive as console key events, which no decoder here reads.
#include "platform/terminal_colors.h"
#include "platform/terminal_pixels.h"

#include "platform/vt/console_calls.h"
#include "platform/win/virtual_terminal.h"


BOOL SetTerminalColorForm(TerminalColorForm form) {
    return glyph::term::isUsingTerminal() ? glyph::term::calls::SetTerminalColorForm(form) : FALSE;
}

BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion) {
    if (!glyph::term::isUsingTerminal()) return FALSE;
    return glyph::term::calls::WriteConsoleOutputTrueColor(console, cells, bufferSize, bufferCoord, writeRegion);
}

BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion) {
    if (!glyph::term::isUsingTerminal()) return FALSE;
    return glyph::term::calls::WriteConsoleOutputGlyphs(console, cells, bufferSize, bufferCoord, writeRegion);
}

BOOL QueryTerminalGraphics(DWORD, TerminalGraphicsInfo* info) {
    if (info != nullptr) *info = TerminalGraphicsInfo{};
    return FALSE;
}

BOOL GetConsoleCellPixels(HANDLE, COORD*) { return FALSE; }

BOOL WriteConsoleOutputPixels(HANDLE, PixelProtocol, const uint32_t*, COORD, COORD, COORD) { return FALSE; }
