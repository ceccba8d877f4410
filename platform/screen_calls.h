// The console calls of the pictures beyond the classic 80 x 50 one, under
// the console's names. Where the console is the system's own (Windows), a
// console that takes terminal sequences can show those pictures through the
// terminal layer instead: once UseVirtualTerminal has said so, these calls
// go there, and to the system's console otherwise. Everywhere else the
// terminal layer is the console already and these are the console names
// themselves. The classic present and the classic console's creation never
// come here: their calls stay the console's own.
#pragma once

#include "platform/console_api.h"
#include "platform/screen_call_list.h"

// Asks the console to draw the pictures beyond the classic one through the
// terminal layer; TRUE when they are drawn there from now on (always, where
// the console is a terminal already). Called at most once, before the
// console is opened; whatever it changes is put back at exit.
BOOL UseVirtualTerminal();

namespace glyph::screen {
#ifdef _WIN32
GLYPH_SCREEN_CALLS(GLYPH_DECLARE_SCREEN_CALL)
#else
#define GLYPH_USE_SCREEN_CALL(result, name, parameters, arguments) using ::name;
GLYPH_SCREEN_CALLS(GLYPH_USE_SCREEN_CALL)
#undef GLYPH_USE_SCREEN_CALL
#endif
}  // namespace glyph::screen
