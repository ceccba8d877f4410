// The tick count, the sleep and the keyboard test in a web page. The sleep
// hands control back to the browser (Asyncify unwinds and later resumes the
// frame loop), so the page keeps drawing and receiving keys meanwhile.
#include <emscripten.h>

#include "platform/console_api.h"
#include "platform/web/browser_host.h"

DWORD GetTickCount() { return glyph_host_ticks(); }

void Sleep(DWORD milliseconds) { emscripten_sleep(milliseconds); }

int _kbhit() { return glyph_host_key_waiting() != 0 ? 1 : 0; }

// The explore mode's input is not wired to the page yet: no events, so the
// page plays the flight through and ends as the plain flight does.
HANDLE GetStdHandle(DWORD) { return nullptr; }
BOOL GetConsoleMode(HANDLE, DWORD* mode) {
    if (mode != nullptr) *mode = 0;
    return FALSE;
}
BOOL GetNumberOfConsoleInputEvents(HANDLE, DWORD* count) {
    if (count != nullptr) *count = 0;
    return TRUE;
}
BOOL ReadConsoleInputA(HANDLE, INPUT_RECORD*, DWORD, DWORD* read) {
    if (read != nullptr) *read = 0;
    return TRUE;
}
