// The null backend: no terminal, no sound, and a clock that never sleeps.
// Tools and benchmarks link it so the player's code runs with no device
// and no waiting; every call succeeds at doing nothing.
#include "platform/audio_api.h"
#include "platform/console_api.h"
#include "platform/screen_calls.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_pixels.h"

namespace {
// Moves only when Sleep is called, so a frame loop over this backend runs as
// fast as it can render, through exactly the frames the clock would show.
DWORD nullClock = 0;
int consoleMarker = 0;
}  // namespace

HANDLE CreateConsoleScreenBuffer(DWORD, DWORD, const void*, DWORD, void*) { return &consoleMarker; }
BOOL SetConsoleActiveScreenBuffer(HANDLE) { return TRUE; }
BOOL SetConsoleScreenBufferSize(HANDLE, COORD) { return TRUE; }
BOOL SetConsoleMode(HANDLE, DWORD) { return TRUE; }
BOOL SetConsoleTitleA(const char*) { return TRUE; }
BOOL UseVirtualTerminal() { return FALSE; }
BOOL WriteConsoleOutputA(HANDLE, const CHAR_INFO*, COORD, COORD, SMALL_RECT*) { return TRUE; }
BOOL SetConsoleCursorInfo(HANDLE, const CONSOLE_CURSOR_INFO*) { return TRUE; }
// An 80 x 50 buffer on an 80 x 50 terminal: the size the picture is made for.
BOOL GetConsoleScreenBufferInfo(HANDLE, CONSOLE_SCREEN_BUFFER_INFO* info) {
    if (info == nullptr) return FALSE;
    *info = CONSOLE_SCREEN_BUFFER_INFO{};
    info->dwSize = COORD{80, 50};
    info->srWindow = SMALL_RECT{0, 0, 79, 49};
    info->dwMaximumWindowSize = COORD{80, 50};
    return TRUE;
}
BOOL SetTerminalColorForm(TerminalColorForm) { return TRUE; }
BOOL WriteConsoleOutputTrueColor(HANDLE, const TrueColorCell*, COORD, COORD, SMALL_RECT*) { return TRUE; }
BOOL WriteConsoleOutputGlyphs(HANDLE, const GlyphColorCell*, COORD, COORD, SMALL_RECT*) { return TRUE; }
// No terminal to ask, and none that draws pixels.
BOOL QueryTerminalGraphics(DWORD, TerminalGraphicsInfo* info) {
    if (info != nullptr) *info = TerminalGraphicsInfo{};
    return FALSE;
}
BOOL GetConsoleCellPixels(HANDLE, COORD*) { return FALSE; }
BOOL WriteConsoleOutputPixels(HANDLE, PixelProtocol, const uint32_t*, COORD, COORD, COORD) { return FALSE; }
HWND FindWindowA(const char*, const char*) { return nullptr; }
BOOL ShowWindow(HWND, int) { return FALSE; }
DWORD GetTickCount() { return nullClock; }
void Sleep(DWORD milliseconds) { nullClock += milliseconds; }
int _kbhit() { return 0; }
HANDLE GetStdHandle(DWORD) { return nullptr; }
BOOL GetConsoleMode(HANDLE, DWORD* mode) {
    if (mode != nullptr) *mode = 0;
    return TRUE;
}
BOOL GetNumberOfConsoleInputEvents(HANDLE, DWORD* count) {
    if (count != nullptr) *count = 0;
    return TRUE;
}
BOOL ReadConsoleInputA(HANDLE, INPUT_RECORD*, DWORD, DWORD* read) {
    if (read != nullptr) *read = 0;
    return TRUE;
}

// No audio library: the music's start sequence stops at the version check.
DWORD BASS_GetVersion() { return 0; }
BOOL BASS_Init(int, DWORD, DWORD, HWND, const void*) { return FALSE; }
HSTREAM BASS_StreamCreateFile(BOOL, const void*, DWORD, DWORD, DWORD) { return 0; }
HSTREAM BASS_StreamCreate(DWORD, DWORD, DWORD, STREAMPROC*, void*) { return 0; }
BOOL BASS_StreamPlay(HSTREAM, BOOL, DWORD) { return FALSE; }
BOOL BASS_ChannelSetPosition(DWORD, QWORD, DWORD) { return FALSE; }
BOOL BASS_ChannelPause(DWORD) { return FALSE; }
BOOL BASS_ChannelPlay(DWORD, BOOL) { return FALSE; }
DWORD BASS_ChannelIsActive(DWORD) { return 0; }
BOOL BASS_Free() { return TRUE; }
void PrepareAudio() {}
