// The Windows console shows its own palette and has no 24-bit cells: the
// terminal's colour calls change nothing there and say so.
#include "platform/terminal_colors.h"

BOOL SetTerminalColorForm(TerminalColorForm) { return FALSE; }

BOOL WriteConsoleOutputTrueColor(HANDLE, const TrueColorCell*, COORD, COORD, SMALL_RECT*) { return FALSE; }
BOOL WriteConsoleOutputGlyphs(HANDLE, const GlyphColorCell*, COORD, COORD, SMALL_RECT*) { return FALSE; }
