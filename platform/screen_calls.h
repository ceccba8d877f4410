// The console calls of the pictures beyond the classic 80 x 50 one, under
// the console's names. Where the console is the system's own (Windows), a
// console that takes terminal sequences can show those pictures through the
// terminal layer instead: once UseVirtualTerminal has said so, these calls
// go there, and to the system's console otherwise. Everywhere else the
// terminal layer is the console already and these are the console names
// themselves. The classic present and the classic console's creation never
// come here: their calls stay the console's own.
#pragma once

#include "platform/console_api.h"

// Asks the console to draw the pictures beyond the classic one through the
// terminal layer; TRUE when they are drawn there from now on (always, where
// the console is a terminal already). Called at most once, before the
// console is opened; whatever it changes is put back at exit.
BOOL UseVirtualTerminal();

namespace glyph::screen {
#ifdef _WIN32
HANDLE CreateConsoleScreenBuffer(DWORD desiredAccess, DWORD shareMode, const void* securityAttributes, DWORD flags,
                                 void* screenBufferData);
BOOL SetConsoleActiveScreenBuffer(HANDLE console);
BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size);
BOOL SetConsoleMode(HANDLE console, DWORD mode);
BOOL SetConsoleTitleA(const char* title);
BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion);
BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo);
BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);
HWND FindWindowA(const char* className, const char* windowName);
BOOL ShowWindow(HWND window, int command);
#else
using ::CreateConsoleScreenBuffer;
using ::FindWindowA;
using ::GetConsoleScreenBufferInfo;
using ::SetConsoleActiveScreenBuffer;
using ::SetConsoleCursorInfo;
using ::SetConsoleMode;
using ::SetConsoleScreenBufferSize;
using ::SetConsoleTitleA;
using ::ShowWindow;
using ::WriteConsoleOutputA;
#endif
}  // namespace glyph::screen
