// The console's input calls over the backend's terminal input
// (terminalInput): its bytes, read without waiting, become key and mouse
// events through the input decoder. The mode of the input handle switches
// the terminal's mouse reports on and off. The end of the input and the
// interrupt key's signal each come as one Ctrl-C, which ends a program that
// reads keys the way the interrupt key would. The terminal query waits
// here, where the answers come in: they go through the same decoder as the
// keys, so keys typed meanwhile stay keys and a late answer is dropped.
#include "platform/console_api.h"
#include "platform/vt/console_terminal.h"
#include "platform/vt/input_decoder.h"
#include "platform/vt/terminal_input.h"
#include "platform/vt/terminal_query.h"

namespace {

int inputMarker = 0;
constexpr DWORD kDefaultInputMode = ENABLE_PROCESSED_INPUT | ENABLE_EXTENDED_FLAGS;
constexpr int kReadSize = 256;
// Enough for any burst of key repeats between two passes of a frame loop.
constexpr size_t kMostEvents = 4096;

struct InputState {
    glyph::term::InputDecoder decoder;
    DWORD mode = kDefaultInputMode;
    bool endSent = false;
};

InputState& state() {
    static InputState instance;
    return instance;
}

bool isInputHandle(HANDLE handle) { return handle == &inputMarker; }

void queueEnd(InputState& input) {
    if (input.endSent) return;
    input.endSent = true;
    const char ctrlC = 3;
    input.decoder.feed(&ctrlC, 1, GetTickCount());
}

void takeInput() {
    InputState& input = state();
    glyph::term::TerminalInput& source = glyph::term::terminalInput();
    if (source.hasNoKeyboard()) queueEnd(input);
    char bytes[kReadSize];
    while (input.decoder.eventCount() < kMostEvents) {
        const int got = source.read(bytes, kReadSize);
        if (got < 0) queueEnd(input);
        if (got <= 0) break;
        input.decoder.feed(bytes, static_cast<size_t>(got), GetTickCount());
    }
    if (source.interruptRequested()) queueEnd(input);
    input.decoder.expire(GetTickCount());
}

}  // namespace

namespace glyph::term {

bool setConsoleInputMode(HANDLE handle, DWORD mode) {
    if (!isInputHandle(handle)) return false;
    state().mode = mode;
    terminalInput().setMouseReporting((mode & ENABLE_MOUSE_INPUT) != 0);
    return true;
}

}  // namespace glyph::term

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

// Unlike the console's, never waits: with nothing to read it reads nothing.
BOOL ReadConsoleInputA(HANDLE input, INPUT_RECORD* records, DWORD length, DWORD* read) {
    if (!isInputHandle(input) || records == nullptr) return FALSE;
    takeInput();
    DWORD n = 0;
    while (n < length && state().decoder.pop(records[n])) ++n;
    if (read != nullptr) *read = n;
    return TRUE;
}

BOOL QueryTerminalGraphics(DWORD questions, TerminalGraphicsInfo* info) {
    if (info == nullptr) return FALSE;
    *info = TerminalGraphicsInfo{};
    glyph::term::TerminalInput& source = glyph::term::terminalInput();
    glyph::term::ConsoleTerminal& terminal = glyph::term::consoleTerminal();
    if (source.hasNoKeyboard()) return FALSE;
    InputState& input = state();
    input.decoder.clearReplies();
    if (!terminal.sendQuery(glyph::term::terminalQueryBytes(questions))) return FALSE;
    const DWORD start = GetTickCount();
    for (;;) {
        takeInput();
        if (input.decoder.replies().primaryAttributes) break;
        const DWORD waited = GetTickCount() - start;
        if (waited >= kTerminalQueryMs) break;
        source.waitForBytes(kTerminalQueryMs - waited);
    }
    int columns = 0, rows = 0;
    terminal.terminalCells(columns, rows);
    *info = glyph::term::graphicsInfoOf(input.decoder.replies(), columns, rows);
    terminal.noteGraphics(*info);
    return info->answered;
}
