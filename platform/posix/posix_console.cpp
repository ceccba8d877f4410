// The console and window calls on a POSIX terminal. Screen buffers live in
// memory; the active one is shown on the terminal's alternate screen. A
// handle is valid only if it came from CreateConsoleScreenBuffer, and calls
// with anything else fail without effect, as the console's calls do.
#include <cstdint>
#include <cstring>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "platform/posix/process_terminal.h"

using glyph::term::processTerminal;
using glyph::term::ScreenBuffer;

namespace {

const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// The one window there is: the terminal's. Its handle is this object's address.
char terminalWindow;

ScreenBuffer* bufferOf(HANDLE console) { return processTerminal().findBuffer(console); }

}  // namespace

// The first console call of the player: where a console program without a
// console would fail to start, the process ends here (requireTerminalOutput).
HANDLE CreateConsoleScreenBuffer(DWORD, DWORD, const void*, DWORD flags, void*) {
    glyph::term::requireTerminalOutput();
    if (flags != CONSOLE_TEXTMODE_BUFFER) return kInvalidHandle;
    ScreenBuffer* buffer = processTerminal().createBuffer();
    return buffer != nullptr ? static_cast<HANDLE>(buffer) : kInvalidHandle;
}

BOOL SetConsoleActiveScreenBuffer(HANDLE console) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    processTerminal().activate(*buffer);
    return TRUE;
}

BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    return processTerminal().resizeBuffer(*buffer, size.X, size.Y) ? TRUE : FALSE;
}

// A screen buffer's mode only governs text written as a stream (processed
// output, wrapping at the end of a line); the block writes the player makes
// never depend on it, so it is recorded and nothing else.
BOOL SetConsoleMode(HANDLE console, DWORD mode) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr) return FALSE;
    buffer->mode = mode;
    return TRUE;
}

BOOL SetConsoleTitleA(const char* title) {
    if (title == nullptr) return FALSE;
    processTerminal().setTitle(title);
    return TRUE;
}

BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return processTerminal().writeCells(*target, buffer, bufferSize, bufferCoord, *writeRegion) ? TRUE : FALSE;
}

BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr || cursorInfo == nullptr || cursorInfo->dwSize < 1 || cursorInfo->dwSize > 100) {
        return FALSE;
    }
    processTerminal().setCursor(*buffer, cursorInfo->bVisible != FALSE, cursorInfo->dwSize);
    return TRUE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) {
    ScreenBuffer* buffer = bufferOf(console);
    if (buffer == nullptr || info == nullptr) return FALSE;
    processTerminal().bufferInfo(*buffer, *info);
    return TRUE;
}

BOOL SetTerminalColorForm(TerminalColorForm form) {
    if (form != TerminalColorForm::Ansi16 && form != TerminalColorForm::ConsolePalette) return FALSE;
    processTerminal().setColorForm(form);
    return TRUE;
}

BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return processTerminal().writeTrueColorCells(*target, cells, bufferSize, bufferCoord, *writeRegion) ? TRUE
                                                                                                       : FALSE;
}

BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion) {
    ScreenBuffer* target = bufferOf(console);
    if (target == nullptr || writeRegion == nullptr) return FALSE;
    return processTerminal().writeGlyphCells(*target, cells, bufferSize, bufferCoord, *writeRegion) ? TRUE : FALSE;
}

// The terminal's window is found by the console's window class or by the
// title last set; there is no other window to find.
HWND FindWindowA(const char* className, const char* windowName) {
    if (className != nullptr && std::strcmp(className, "ConsoleWindowClass") != 0) return nullptr;
    if (windowName != nullptr) {
        const auto& terminal = processTerminal();
        if (!terminal.hasTitle() || terminal.title() != windowName) return nullptr;
    }
    return &terminalWindow;
}

BOOL ShowWindow(HWND window, int command) {
    if (window != &terminalWindow) return FALSE;
    processTerminal().sendWindowCommand(command);
    return TRUE;
}
