// The page's input handle. The plain flight never asks for it (it tests for
// a key with _kbhit, which the page answers itself); the explore mode reads
// its keys and mouse here. The page queues what its terminal emulator sends
// and hands it over on each read, so nothing waits on the browser.
#include "platform/web/web_input.h"

#include "platform/vt/input_decoder.h"
#include "platform/web/browser_host.h"

namespace {

int inputMarker = 0;
constexpr DWORD kDefaultInputMode = ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr size_t kReadSize = 256;
// Enough for any burst of key repeats between two passes of a frame loop.
constexpr size_t kMostEvents = 4096;

struct InputState {
    glyph::term::InputDecoder decoder;
    DWORD mode = kDefaultInputMode;
    bool mouseOn = false;
};

InputState& state() {
    static InputState instance;
    return instance;
}

bool isInputHandle(HANDLE handle) { return handle == &inputMarker; }

void takeInput() {
    InputState& input = state();
    uint8_t bytes[kReadSize];
    while (input.decoder.eventCount() < kMostEvents) {
        const size_t got = glyph_host_read_input(bytes, kReadSize);
        if (got == 0) break;
        input.decoder.feed(reinterpret_cast<const char*>(bytes), got, GetTickCount());
    }
    input.decoder.expire(GetTickCount());
}

}  // namespace

namespace glyph::web {

bool setInputMode(HANDLE handle, DWORD mode) {
    if (!isInputHandle(handle)) return false;
    InputState& input = state();
    input.mode = mode;
    const bool mouse = (mode & ENABLE_MOUSE_INPUT) != 0;
    if (mouse != input.mouseOn) {
        input.mouseOn = mouse;
        glyph_host_set_mouse_reporting(mouse ? 1 : 0);
    }
    return true;
}

}  // namespace glyph::web

HANDLE GetStdHandle(DWORD which) { return which == STD_INPUT_HANDLE ? &inputMarker : nullptr; }

BOOL GetConsoleMode(HANDLE console, DWORD* mode) {
    if (!isInputHandle(console) || mode == nullptr) return FALSE;
    *mode = state().mode;
    return TRUE;
}

BOOL GetNumberOfConsoleInputEvents(HANDLE input, DWORD* count) {
    if (!isInputHandle(input) || count == nullptr) return FALSE;
    takeInput();
    *count = static_cast<DWORD>(state().decoder.eventCount());
    return TRUE;
}

// Like the POSIX terminal's, never waits: with nothing to read it reads nothing.
BOOL ReadConsoleInputA(HANDLE input, INPUT_RECORD* records, DWORD length, DWORD* read) {
    if (!isInputHandle(input) || records == nullptr) return FALSE;
    takeInput();
    DWORD n = 0;
    while (n < length && state().decoder.pop(records[n])) ++n;
    if (read != nullptr) *read = n;
    return TRUE;
}
