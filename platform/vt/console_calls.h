// The console and window calls over the terminal layer, where the console
// names are the system's own (Windows) and these go by a name of their own;
// everywhere else console_calls.cpp defines the console names themselves.
#pragma once

#include "platform/console_api.h"
#include "platform/terminal_colors.h"

#ifdef _WIN32
namespace glyph::term::calls {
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
BOOL SetTerminalColorForm(TerminalColorForm form);
BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion);
BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion);
HWND FindWindowA(const char* className, const char* windowName);
BOOL ShowWindow(HWND window, int command);
}  // namespace glyph::term::calls
#endif
