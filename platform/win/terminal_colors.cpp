// The Windows console shows its own palette and has no 24-bit cells: the
// terminal's colour calls change nothing there and say so, unless the
// player moved its pictures onto the terminal layer (UseVirtualTerminal).
#include "platform/terminal_colors.h"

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
