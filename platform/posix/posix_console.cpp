// The console calls on a POSIX terminal: the process's terminal session
// (platform/vt/console_calls.cpp writes the calls over it).
#include "platform/posix/process_terminal.h"
#include "platform/vt/console_terminal.h"

namespace glyph::term {

ConsoleTerminal& consoleTerminal() { return processTerminal(); }

void requireConsoleOutput() { requireTerminalOutput(); }

}  // namespace glyph::term

#include "platform/screen_calls.h"

// The terminal is the console already.
BOOL UseVirtualTerminal() { return TRUE; }
