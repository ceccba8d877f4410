// The console and window calls in a web page. Screen buffers live in memory
// and the active one is drawn in the page's terminal; handles are checked
// as on the POSIX terminal, so calls with a foreign handle fail harmlessly.
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "platform/vt/cp437_unicode.h"
#include "platform/web/browser_host.h"
#include "platform/web/browser_terminal.h"

using glyph::term::ScreenBuffer;
using glyph::web::pageTerminal;

namespace {

const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));
// The browser tab's title is cut here, as a console's is.
constexpr size_t kMaxTitleBytes = 1024;

// The one window there is: the page. Its handle is this object's address.
char pageWindow;
std::string pageTitle;
bool titleSet = false;

ScreenBuffer* bufferOf(HANDLE console) { return pageTerminal().findBuffer(console); }

}  // namespace

HANDLE CreateConsoleScreenBuffer(DWORD, DWORD, const void*, DWORD flags, void*) {
    if (flags != CONSOLE_TEXTMODE_BUFFER) return kInvalidHandle;
    ScreenBuffer* buffer = pageTerminal().createBuffer();
    return buffer != nullptr ? static_cast<HANDLE>(buffer) : kInvalidHandle;
}

BOOL SetConsoleActiveScreenBuffer(HANDLE console) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    pageTerminal().activate(*buffer);
    return TRUE;
}

BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    return pageTerminal().resizeBuffer(*buffer, size.X, size.Y) ? TRUE : FALSE;
}

// Only text written as a stream depends on the mode; the block writes the
// player makes never do, so it is recorded and nothing else.
BOOL SetConsoleMode(HANDLE console, DWORD mode) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    buffer->mode = mode;
    return TRUE;
}

// The title is in the console's code page, like the cells; the tab shows
// each byte's code page 437 glyph.
BOOL SetConsoleTitleA(const char* title) {
    if (title == nullptr) return FALSE;
    pageTitle = title;
    titleSet = true;
    std::string text;
    for (size_t i = 0; i < pageTitle.size() && i < kMaxTitleBytes; ++i) {
        const glyph::term::Utf8Glyph& glyph = glyph::term::cp437ToUtf8(static_cast<uint8_t>(pageTitle[i]));
        text.append(glyph.bytes, glyph.length);
    }
    glyph_host_set_title(text.c_str());
    return TRUE;
}

BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return pageTerminal().writeCells(*target, buffer, bufferSize, bufferCoord, *writeRegion) ? TRUE : FALSE;
}

BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr || cursorInfo == nullptr || cursorInfo->dwSize < 1 || cursorInfo->dwSize > 100) {
        return FALSE;
    }
    pageTerminal().setCursor(*buffer, cursorInfo->bVisible != FALSE, cursorInfo->dwSize);
    return TRUE;
}

// The page's terminal is the window onto the buffer; it is always 80 x 50.
BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) {
    const ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr || info == nullptr) return FALSE;
    const auto columns = static_cast<SHORT>(glyph::web::kTerminalColumns);
    const auto rows = static_cast<SHORT>(glyph::web::kTerminalRows);
    info->dwSize = COORD{static_cast<SHORT>(buffer->columns()), static_cast<SHORT>(buffer->rows())};
    info->dwCursorPosition = COORD{0, 0};
    info->wAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    info->srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    info->dwMaximumWindowSize = COORD{columns, rows};
    return TRUE;
}

// The page's terminal already shows the console's own palette for the 16
// colours, and its encoder writes no 24-bit cells yet: both calls report
// that they change nothing, and the player keeps to the console's cells.
BOOL SetTerminalColorForm(TerminalColorForm) { return FALSE; }

BOOL WriteConsoleOutputTrueColor(HANDLE, const TrueColorCell*, COORD, COORD, SMALL_RECT*) { return FALSE; }
BOOL WriteConsoleOutputGlyphs(HANDLE, const GlyphColorCell*, COORD, COORD, SMALL_RECT*) { return FALSE; }

// The page is found by the console's window class or by the title last set.
HWND FindWindowA(const char* className, const char* windowName) {
    if (className != nullptr && std::strcmp(className, "ConsoleWindowClass") != 0) return nullptr;
    if (windowName != nullptr && (!titleSet || pageTitle != windowName)) return nullptr;
    return &pageWindow;
}

// The page always fits its terminal to the window, so every show command
// is already in effect.
BOOL ShowWindow(HWND window, int) { return window == &pageWindow ? TRUE : FALSE; }
