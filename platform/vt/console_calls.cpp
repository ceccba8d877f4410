// The console and window calls over the backend's terminal
// (consoleTerminal). A handle is valid only if it came from
// CreateConsoleScreenBuffer, and calls with anything else fail without
// effect, as the console's calls do. Where the console names are the
// system's own (Windows), these are glyph::term::calls (console_calls.h).
#include <cstdint>
#include <cstring>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_pixels.h"
#include "platform/vt/console_terminal.h"

#include "platform/vt/console_calls.h"

using glyph::term::consoleTerminal;
using glyph::term::ScreenBuffer;

#ifdef _WIN32
namespace glyph::term::calls {
#endif

namespace {

const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The one window there is: the terminal's. Its handle is this object's address.
char terminalWindow;
HWND terminalWindowHandle() { return reinterpret_cast<HWND>(&terminalWindow); }

ScreenBuffer* bufferOf(HANDLE console) { return consoleTerminal().findBuffer(console); }

}  // namespace

HANDLE CreateConsoleScreenBuffer(DWORD, DWORD, const void*, DWORD flags, void*) {
    glyph::term::requireConsoleOutput();
    if (flags != CONSOLE_TEXTMODE_BUFFER) return kInvalidHandle;
    ScreenBuffer* buffer = consoleTerminal().createBuffer();
    return buffer != nullptr ? static_cast<HANDLE>(buffer) : kInvalidHandle;
}

BOOL SetConsoleActiveScreenBuffer(HANDLE console) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    consoleTerminal().activate(*buffer);
    return TRUE;
}

BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    return consoleTerminal().resizeBuffer(*buffer, size.X, size.Y) ? TRUE : FALSE;
}

// The input's mode is the backend's (it turns mouse reports on and off). A
// screen buffer's mode only governs text written as a stream (processed
// output, wrapping at the end of a line); the block writes the player makes
// never depend on it, so it is recorded and nothing else.
BOOL SetConsoleMode(HANDLE console, DWORD mode) {
    if (glyph::term::setConsoleInputMode(console, mode)) return TRUE;
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    buffer->mode = mode;
    return TRUE;
}

BOOL SetConsoleTitleA(const char* title) {
    if (title == nullptr) return FALSE;
    consoleTerminal().setTitle(title);
    return TRUE;
}

BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return consoleTerminal().writeCells(*target, buffer, bufferSize, bufferCoord, *writeRegion) ? TRUE : FALSE;
}

BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr || cursorInfo == nullptr || cursorInfo->dwSize < 1 || cursorInfo->dwSize > 100) {
        return FALSE;
    }
    consoleTerminal().setCursor(*buffer, cursorInfo->bVisible != FALSE, cursorInfo->dwSize);
    return TRUE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr || info == nullptr) return FALSE;
    consoleTerminal().bufferInfo(*buffer, *info);
    return TRUE;
}

BOOL SetTerminalColorForm(TerminalColorForm form) {
    if (form != TerminalColorForm::Ansi16 && form != TerminalColorForm::ConsolePalette) return FALSE;
    return consoleTerminal().setColorForm(form) ? TRUE : FALSE;
}

BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return consoleTerminal().writeTrueColorCells(*target, cells, bufferSize, bufferCoord, *writeRegion) ? TRUE
                                                                                                       : FALSE;
}

BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return consoleTerminal().writeGlyphCells(*target, cells, bufferSize, bufferCoord, *writeRegion) ? TRUE : FALSE;
}

BOOL GetConsoleCellPixels(HANDLE console, COORD* cellPixels) {
    if (bufferOf(console) == nullptr || cellPixels == nullptr) return FALSE;
    return consoleTerminal().cellPixels(*cellPixels) ? TRUE : FALSE;
}

BOOL WriteConsoleOutputPixels(HANDLE console, PixelProtocol protocol, const uint32_t* pixels, COORD size, COORD cell,
                              COORD offset) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr) return FALSE;
    return consoleTerminal().writePixels(*target, protocol, pixels, size, cell, offset) ? TRUE : FALSE;
}

// The terminal's window is found by the console's window class or by the
// title last set; there is no other window to find.
HWND FindWindowA(const char* className, const char* windowName) {
    if (className != nullptr && std::strcmp(className, "ConsoleWindowClass") != 0) return nullptr;
    if (windowName != nullptr) {
        const auto& terminal = consoleTerminal();
        if (!terminal.hasTitle() || terminal.title() != windowName) return nullptr;
    }
    return terminalWindowHandle();
}

BOOL ShowWindow(HWND window, int command) {
    if (window != terminalWindowHandle()) return FALSE;
    consoleTerminal().sendWindowCommand(command);
    return TRUE;
}

#ifdef _WIN32
}  // namespace glyph::term::calls
#endif
