// The console calls in a web page: the page's terminal
// (platform/vt/console_calls.cpp writes the calls over it). A page always
// has its terminal, so nothing ends the program for want of one.
#include "platform/vt/console_terminal.h"
#include "platform/web/browser_terminal.h"

namespace glyph::term {

ConsoleTerminal& consoleTerminal() { return web::pageTerminal(); }

void requireConsoleOutput() {}

}  // namespace glyph::term

#include "platform/screen_calls.h"

// The page's terminal is the console already.
BOOL UseVirtualTerminal() { return TRUE; }
