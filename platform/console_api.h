// The console, window, clock and keyboard calls the player makes, under the
// names the Windows console API gives them. On Windows they come from the
// system headers; elsewhere this header declares our own versions, which the
// terminal layer (platform/vt, over a POSIX terminal or the web page's), the
// null backend or the recording fakes (platform/fake) implement. Portable
// code includes only this header.
#pragma once

#ifdef _WIN32
// Without these, <windows.h> defines min and max as macros (breaking
// std::min) and pulls in far more of the system than the player uses.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#include <conio.h>
#else
#include <cstdint>

typedef void* HANDLE;
typedef void* HWND;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef int16_t SHORT;
typedef int BOOL;
typedef char CHAR;
typedef uint16_t WCHAR;

struct COORD {
    SHORT X;
    SHORT Y;
};

struct SMALL_RECT {
    SHORT Left;
    SHORT Top;
    SHORT Right;
    SHORT Bottom;
};

struct CHAR_INFO {
    union {
        WCHAR UnicodeChar;
        CHAR AsciiChar;
    } Char;
    WORD Attributes;
};

struct CONSOLE_SCREEN_BUFFER_INFO {
    COORD dwSize;
    COORD dwCursorPosition;
    WORD wAttributes;
    SMALL_RECT srWindow;
    COORD dwMaximumWindowSize;
};

struct CONSOLE_CURSOR_INFO {
    DWORD dwSize;
    BOOL bVisible;
};

constexpr WORD FOREGROUND_BLUE = 0x0001;
constexpr WORD FOREGROUND_GREEN = 0x0002;
constexpr WORD FOREGROUND_RED = 0x0004;
constexpr WORD FOREGROUND_INTENSITY = 0x0008;
constexpr WORD BACKGROUND_BLUE = 0x0010;
constexpr WORD BACKGROUND_GREEN = 0x0020;
constexpr WORD BACKGROUND_RED = 0x0040;
constexpr WORD BACKGROUND_INTENSITY = 0x0080;

// Console input: key and mouse events, as the explore mode reads them.
struct KEY_EVENT_RECORD {
    BOOL bKeyDown;
    WORD wRepeatCount;
    WORD wVirtualKeyCode;
    WORD wVirtualScanCode;
    union {
        WCHAR UnicodeChar;
        CHAR AsciiChar;
    } uChar;
    DWORD dwControlKeyState;
};

struct MOUSE_EVENT_RECORD {
    COORD dwMousePosition;
    DWORD dwButtonState;  // for a wheel event the high word is the signed distance
    DWORD dwControlKeyState;
    DWORD dwEventFlags;
};

struct INPUT_RECORD {
    WORD EventType;
    union {
        KEY_EVENT_RECORD KeyEvent;
        MOUSE_EVENT_RECORD MouseEvent;
    } Event;
};

constexpr WORD KEY_EVENT = 0x0001;
constexpr WORD MOUSE_EVENT = 0x0002;
constexpr DWORD FROM_LEFT_1ST_BUTTON_PRESSED = 0x0001;
constexpr DWORD RIGHTMOST_BUTTON_PRESSED = 0x0002;
constexpr DWORD MOUSE_MOVED = 0x0001;
constexpr DWORD MOUSE_WHEELED = 0x0004;
constexpr DWORD LEFT_CTRL_PRESSED = 0x0008;
constexpr DWORD SHIFT_PRESSED = 0x0010;
constexpr WORD VK_BACK = 0x08;
constexpr WORD VK_RETURN = 0x0D;
constexpr WORD VK_ESCAPE = 0x1B;
constexpr WORD VK_SPACE = 0x20;
constexpr WORD VK_PRIOR = 0x21;
constexpr WORD VK_NEXT = 0x22;
constexpr WORD VK_END = 0x23;
constexpr WORD VK_HOME = 0x24;
constexpr WORD VK_LEFT = 0x25;
constexpr WORD VK_UP = 0x26;
constexpr WORD VK_RIGHT = 0x27;
constexpr WORD VK_DOWN = 0x28;
constexpr WORD VK_INSERT = 0x2D;
constexpr WORD VK_DELETE = 0x2E;
constexpr WORD VK_F1 = 0x70;
constexpr DWORD STD_INPUT_HANDLE = static_cast<DWORD>(-10);
constexpr DWORD ENABLE_PROCESSED_INPUT = 0x0001;
constexpr DWORD ENABLE_WINDOW_INPUT = 0x0008;
constexpr DWORD ENABLE_MOUSE_INPUT = 0x0010;
constexpr DWORD ENABLE_EXTENDED_FLAGS = 0x0080;

constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD CONSOLE_TEXTMODE_BUFFER = 1;
constexpr int SW_SHOWMAXIMIZED = 3;

#ifndef FALSE
#define FALSE 0
#endif
#ifndef TRUE
#define TRUE 1
#endif

HANDLE CreateConsoleScreenBuffer(DWORD desiredAccess, DWORD shareMode, const void* securityAttributes,
                                 DWORD flags, void* screenBufferData);
BOOL SetConsoleActiveScreenBuffer(HANDLE console);
BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size);
BOOL SetConsoleMode(HANDLE console, DWORD mode);
BOOL SetConsoleTitleA(const char* title);
BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion);
BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo);
// The buffer's size and the window onto it: on a terminal the window is the
// terminal itself, so srWindow gives its columns and rows.
BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info);
HWND FindWindowA(const char* className, const char* windowName);
BOOL ShowWindow(HWND window, int command);
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
int _kbhit();
HANDLE GetStdHandle(DWORD which);
// Console input without waiting: how many events can be read now, and
// reading them (ReadConsoleInputA waits only when none is there).
BOOL GetConsoleMode(HANDLE console, DWORD* mode);
BOOL GetNumberOfConsoleInputEvents(HANDLE input, DWORD* count);
BOOL ReadConsoleInputA(HANDLE input, INPUT_RECORD* records, DWORD length, DWORD* read);
#endif
