// The terminal's size for the buffer-info call; the colour forms and 24-bit
// cells are not offered yet, so those calls report that they did nothing.
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"

BOOL GetConsoleScreenBufferInfo(HANDLE, CONSOLE_SCREEN_BUFFER_INFO* info) {
    if (info == nullptr) return FALSE;
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
        size.ws_col = 80;
        size.ws_row = 24;
    }
    *info = CONSOLE_SCREEN_BUFFER_INFO{};
    info->dwSize = COORD{static_cast<SHORT>(size.ws_col), static_cast<SHORT>(size.ws_row)};
    info->srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(size.ws_col - 1), static_cast<SHORT>(size.ws_row - 1)};
    info->dwMaximumWindowSize = info->dwSize;
    return TRUE;
}

BOOL SetTerminalColorForm(TerminalColorForm) { return FALSE; }

BOOL WriteConsoleOutputTrueColor(HANDLE, const TrueColorCell*, COORD, COORD, SMALL_RECT*) { return FALSE; }
