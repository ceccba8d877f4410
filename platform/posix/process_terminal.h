// The one terminal session of the process, over standard input and output,
// behind the console and keyboard calls.
#pragma once

#include "platform/posix/terminal_session.h"

namespace glyph::term {

// Started on first use, with the signal handlers and the exit restore in
// place; every call first applies the resize and resume notices that
// arrived since the last one.
TerminalSession& processTerminal();

}  // namespace glyph::term
