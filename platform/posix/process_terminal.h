// The one terminal session of the process, over standard input and output,
// behind the console and keyboard calls.
#pragma once

#include "platform/posix/terminal_session.h"

namespace glyph::term {

// Started on first use, with the signal handlers and the exit restore in
// place; every call first applies the resize and resume notices that
// arrived since the last one and looks whether the process is (still) the
// terminal's foreground job.
TerminalSession& processTerminal();

// Ends the process with status 1 and "glyphmotor: no terminal to draw on"
// on standard error when there is no terminal to draw on at all (neither
// standard output nor a controlling terminal): a flight that nobody can
// see is not played for its full length in silence.
void requireTerminalOutput();

}  // namespace glyph::term
