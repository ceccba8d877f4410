// Recording fakes of the console, clock, keyboard and audio calls, for tests.
// Every call is appended to one log with its arguments, so a test can check
// both what was called and in which order across the subsystems. The clock
// advances only when Sleep is called or a test moves it; keys and audio
// results follow scripts that the test sets.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/audio_api.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_pixels.h"

namespace fake {

struct Call {
    std::string name;
    std::vector<int64_t> args;  // integer arguments in call order
    std::string text;           // the string argument, if the call has one
};

struct Platform {
    std::vector<Call> calls;

    // Console: the handle CreateConsoleScreenBuffer returns and the cells
    // of the last WriteConsoleOutputA.
    HANDLE consoleHandle = reinterpret_cast<HANDLE>(0x1234);
    HWND windowHandle = reinterpret_cast<HWND>(0x5678);
    std::vector<CHAR_INFO> lastCells;
    int writeCount = 0;
    // The terminal's size that GetConsoleScreenBufferInfo reports, the
    // colour form last set, and the cells of the last true-colour write.
    SHORT terminalColumns = 80;
    SHORT terminalRows = 50;
    TerminalColorForm colorForm = TerminalColorForm::Ansi16;
    std::vector<TrueColorCell> lastTrueColorCells;
    std::vector<GlyphColorCell> lastGlyphCells;
    int trueColorWriteCount = 0;
    // FALSE plays a console without 24-bit cells (the Windows console).
    BOOL trueColorResult = TRUE;
    // UseVirtualTerminal's answer: TRUE plays a console that takes terminal
    // sequences, FALSE one that refuses them (the classic Windows console).
    BOOL virtualTerminalResult = FALSE;
    // Pictures in pixels: what the terminal query answers (answered FALSE:
    // no answer), the cell size in pixels (0 x 0: not known), and the
    // pixels of the last picture with their size, cell and offset.
    TerminalGraphicsInfo graphics{};
    COORD cellPixels{0, 0};
    std::vector<uint32_t> lastPixels;
    COORD lastPixelSize{0, 0};
    COORD lastPixelCell{0, 0};
    COORD lastPixelOffset{0, 0};
    int pixelWriteCount = 0;

    // Clock: Sleep advances it by the time slept. onGetTickCount, when set,
    // runs before every read (a test can move `now` there, e.g. for a stall).
    DWORD now = 0;
    std::function<void()> onGetTickCount;
    std::function<void(DWORD)> onSleep;

    // Keyboard: answers come from the queue; an empty queue means no key.
    std::deque<bool> keyScript;
    std::function<bool()> keyHook;  // overrides keyScript when set

    // Console input: events waiting to be read, and the handle of the input.
    // onInputCheck, when set, runs before every count of the waiting events
    // (a test can queue keys there as time goes on).
    HANDLE inputHandle = reinterpret_cast<HANDLE>(0x9ABC);
    std::deque<INPUT_RECORD> inputEvents;
    std::function<void()> onInputCheck;
    DWORD inputMode = 0x1F7;

    // Audio.
    DWORD bassVersion = 2;
    std::deque<HSTREAM> createResults;  // empty: every create fails (0)
    std::deque<HSTREAM> procCreateResults;  // the same for BASS_StreamCreate
    // The callback and its argument of the last BASS_StreamCreate.
    STREAMPROC* streamProc = nullptr;
    void* streamProcUser = nullptr;
    std::function<DWORD(DWORD)> isActiveHook;  // default: 0
    // PrepareAudio calls, kept out of the log, and how many presents the
    // log held at the first.
    int audioPrepared = 0;
    int presentsBeforeAudioPrepared = -1;

    // Which calls to log; clock and keyboard reads are frequent, so a test
    // that only cares about console or audio calls can leave them out.
    bool logClock = true;
    bool logKeyboard = true;

    int count(const std::string& name) const;
    std::vector<std::string> names() const;
};

// The one fake platform; reset() restores every default and clears the log.
Platform& platform();
void reset();

// Appends one call to the log.
void record(const char* name, std::vector<int64_t> args = {}, std::string text = {});

}  // namespace fake
