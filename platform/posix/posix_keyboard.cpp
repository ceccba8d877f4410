// The keyboard test on a POSIX terminal: a key is waiting when a byte can be
// read from standard input (which is in unbuffered mode while the player
// runs). The byte is left unread. An interrupt signal counts as a key, so
// it ends the flight the normal way.
#include "platform/console_api.h"
#include "platform/posix/process_terminal.h"
#include "platform/posix/terminal_signals.h"

int _kbhit() {
    const glyph::term::TerminalSession& terminal = glyph::term::processTerminal();
    if (glyph::term::isInterruptRequested()) return 1;
    return terminal.isKeyWaiting() ? 1 : 0;
}
