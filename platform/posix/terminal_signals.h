// The process's signal handling around its terminal session: the terminal
// is restored on every way out a signal takes, and the signals a running
// flight reacts to become notices that the console calls pick up.
#pragma once

#include "platform/posix/terminal_session.h"

namespace glyph::term {

// Installs the handlers once, for the one session of the process, and
// registers the restore that runs when the process exits normally.
void installTerminalSignalHandlers(TerminalSession& session);

// True once after the terminal has changed size.
bool takeResizeNotice();
// True once after the process was stopped and has been continued.
bool takeResumeNotice();
// True from the first interrupt (SIGINT) on: it ends the flight like a key.
bool isInterruptRequested();

}  // namespace glyph::term
