// Builds the process's terminal session on first use. The handlers go in
// before the input modes change, so no moment exists in which a signal
// could leave the terminal in the player's modes.
#include "platform/posix/process_terminal.h"

#include <unistd.h>

#include "platform/posix/terminal_signals.h"

namespace glyph::term {

TerminalSession& processTerminal() {
    static TerminalSession session(STDIN_FILENO, STDOUT_FILENO);
    static const bool started = [] {
        installTerminalSignalHandlers(session);
        session.start();
        return true;
    }();
    (void)started;
    if (takeResumeNotice()) session.resumed();
    if (takeResizeNotice()) session.terminalResized();
    return session;
}

}  // namespace glyph::term
