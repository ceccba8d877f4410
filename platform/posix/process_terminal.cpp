// Builds the process's terminal session on first use. The handlers go in
// before the input modes change, so no moment exists in which a signal
// could leave the terminal in the player's modes.
#include "platform/posix/process_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/posix/terminal_signals.h"

namespace glyph::term {

namespace {

// A console program's screen and keyboard are its console, whatever its
// standard streams were redirected to; here that is the controlling
// terminal. A stream that is not a terminal is replaced by it when there is
// one; with no terminal at all the streams stay, and nothing is drawn (the
// player refuses to start then: requireTerminalOutput).
int terminalFd(int standardFd) {
    if (isatty(standardFd) == 1) return standardFd;
    static const int controlling = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    return controlling >= 0 ? controlling : standardFd;
}

}  // namespace

TerminalSession& processTerminal() {
    static TerminalSession session(terminalFd(STDIN_FILENO), terminalFd(STDOUT_FILENO));
    static const bool started = [] {
        installTerminalSignalHandlers(session);
        session.start();
        return true;
    }();
    (void)started;
    if (takeResumeNotice()) session.resumed();
    if (takeResizeNotice()) session.terminalResized();
    session.followForeground();
    return session;
}

void requireTerminalOutput() {
    if (processTerminal().isOutputTerminal()) return;
    static constexpr char kMessage[] = "glyphmotor: no terminal to draw on\n";
    // Nothing useful is left to do when even this write fails.
    [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMessage, sizeof kMessage - 1);
    std::exit(1);
}

}  // namespace glyph::term
