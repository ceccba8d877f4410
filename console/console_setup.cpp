// Creates the player's own 80 x 50 screen buffer, makes it active, titles and
// maximises the window. Results are not examined: the player shows what it can.
#include "console/console_setup.h"

namespace glyph {

HANDLE openConsole(const char* title) {
    HANDLE console = CreateConsoleScreenBuffer(GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    SetConsoleActiveScreenBuffer(console);
    SetConsoleScreenBufferSize(console, COORD{static_cast<SHORT>(kConsoleColumns), static_cast<SHORT>(kConsoleRows)});
    SetConsoleMode(console, 0);
    SetConsoleTitleA(title);
    ShowWindow(FindWindowA(nullptr, title), SW_SHOWMAXIMIZED);
    return console;
}

}  // namespace glyph
