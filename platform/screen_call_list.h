// The console and window calls of the pictures beyond the classic one, as one
// list, so that the names the picture output calls (screen_calls.h), the
// terminal layer's own (vt/console_calls.h) and the Windows choice between
// the two cannot drift apart. Each entry is
//   X(result, name, (parameters), (arguments)).
// The screen buffer's creation is apart: on Windows the system's form takes
// a typed security attributes pointer, so it cannot be passed on as it is.
#pragma once

#define GLYPH_SCREEN_CREATE_CALL(X)                                                                   \
    X(HANDLE, CreateConsoleScreenBuffer,                                                              \
      (DWORD desiredAccess, DWORD shareMode, const void* securityAttributes, DWORD flags,             \
       void* screenBufferData),                                                                       \
      (desiredAccess, shareMode, securityAttributes, flags, screenBufferData))

#define GLYPH_SCREEN_PASSED_ON_CALLS(X)                                                               \
    X(BOOL, SetConsoleActiveScreenBuffer, (HANDLE console), (console))                                \
    X(BOOL, SetConsoleScreenBufferSize, (HANDLE console, COORD size), (console, size))                \
    X(BOOL, SetConsoleMode, (HANDLE console, DWORD mode), (console, mode))                            \
    X(BOOL, SetConsoleTitleA, (const char* title), (title))                                           \
    X(BOOL, WriteConsoleOutputA,                                                                      \
      (HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,                  \
       SMALL_RECT* writeRegion),                                                                      \
      (console, buffer, bufferSize, bufferCoord, writeRegion))                                        \
    X(BOOL, SetConsoleCursorInfo, (HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo),            \
      (console, cursorInfo))                                                                          \
    X(BOOL, GetConsoleScreenBufferInfo, (HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info),           \
      (console, info))                                                                                \
    X(HWND, FindWindowA, (const char* className, const char* windowName), (className, windowName))   \
    X(BOOL, ShowWindow, (HWND window, int command), (window, command))

#define GLYPH_SCREEN_CALLS(X) GLYPH_SCREEN_CREATE_CALL(X) GLYPH_SCREEN_PASSED_ON_CALLS(X)

#define GLYPH_DECLARE_SCREEN_CALL(result, name, parameters, arguments) result name parameters;
