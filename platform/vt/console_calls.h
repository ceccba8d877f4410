// The console and window calls over the terminal layer, where the console
// names are the system's own (Windows) and these go by a name of their own;
// everywhere else console_calls.cpp defines the console names themselves.
#pragma once

#include "platform/console_api.h"
#include "platform/screen_call_list.h"
#include "platform/terminal_colors.h"

#ifdef _WIN32
namespace glyph::term::calls {
GLYPH_SCREEN_CALLS(GLYPH_DECLARE_SCREEN_CALL)
BOOL SetTerminalColorForm(TerminalColorForm form);
BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion);
BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion);
}  // namespace glyph::term::calls
#endif
