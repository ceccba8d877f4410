// Recording fake of the console, window, clock and keyboard calls, and of
// the terminal's colour calls.
#include "platform/fake/fake_platform.h"
#include "platform/screen_calls.h"

using fake::platform;

namespace {
// Turns a pointer into an integer log argument, so handles are compared by address value; null
// logs as 0.
int64_t handleValue(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }
}  // namespace

HANDLE CreateConsoleScreenBuffer(DWORD desiredAccess, DWORD shareMode, const void* securityAttributes, DWORD flags,
                                 void* screenBufferData) {
    // securityAttributes and screenBufferData are logged by address, so a test can check that they
    // were passed as null (0).
    fake::record("CreateConsoleScreenBuffer",
                 {desiredAccess, shareMode, handleValue(securityAttributes), flags, handleValue(screenBufferData)});
    // Every call returns the same scripted handle, however many buffers are made.
    return platform().consoleHandle;
}

BOOL SetConsoleActiveScreenBuffer(HANDLE console) {
    fake::record("SetConsoleActiveScreenBuffer", {handleValue(console)});
    return TRUE;
}

BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size) {
    fake::record("SetConsoleScreenBufferSize", {handleValue(console), size.X, size.Y});
    return TRUE;
}

BOOL SetConsoleMode(HANDLE console, DWORD mode) {
    fake::record("SetConsoleMode", {handleValue(console), mode});
    return TRUE;
}

BOOL UseVirtualTerminal() {
    fake::record("UseVirtualTerminal", {platform().virtualTerminalResult});
    return platform().virtualTerminalResult;
}

BOOL SetConsoleTitleA(const char* title) {
    fake::record("SetConsoleTitleA", {}, title ? title : "");
    return TRUE;
}

BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion) {
    // writeRegion must not be null, because its four edges are logged.
    fake::record("WriteConsoleOutputA", {handleValue(console), bufferSize.X, bufferSize.Y, bufferCoord.X, bufferCoord.Y,
                                         writeRegion->Left, writeRegion->Top, writeRegion->Right, writeRegion->Bottom});
    // The whole bufferSize.X by bufferSize.Y buffer is copied, not just the write region. An 80 x
    // 50 buffer stores 4000 cells, and the size_t cast makes the product in size_t.
    platform().lastCells.assign(buffer, buffer + static_cast<size_t>(bufferSize.X) * bufferSize.Y);
    platform().writeCount += 1;
    return TRUE;
}

BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo) {
    fake::record("SetConsoleCursorInfo", {handleValue(console), cursorInfo->dwSize, cursorInfo->bVisible});
    return TRUE;
}

BOOL GetConsoleScreenBufferInfo(HANDLE console, CONSOLE_SCREEN_BUFFER_INFO* info) {
    fake::record("GetConsoleScreenBufferInfo", {handleValue(console)});
    // A null info is still logged, but the call returns FALSE.
    if (info == nullptr) return FALSE;
    *info = CONSOLE_SCREEN_BUFFER_INFO{};
    // The buffer, the visible window and the maximum size all report the terminal's size. With the
    // 80 x 50 defaults, srWindow runs from 0 to 79 across and from 0 to 49 down.
    info->dwSize = COORD{platform().terminalColumns, platform().terminalRows};
    info->srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(platform().terminalColumns - 1),
                                static_cast<SHORT>(platform().terminalRows - 1)};
    info->dwMaximumWindowSize = info->dwSize;
    return TRUE;
}

BOOL SetTerminalColorForm(TerminalColorForm form) {
    fake::record("SetTerminalColorForm", {static_cast<int64_t>(form)});
    platform().colorForm = form;
    return TRUE;
}

BOOL WriteConsoleOutputTrueColor(HANDLE console, const TrueColorCell* cells, COORD bufferSize, COORD bufferCoord,
                                 SMALL_RECT* writeRegion) {
    fake::record("WriteConsoleOutputTrueColor",
                 {handleValue(console), bufferSize.X, bufferSize.Y, bufferCoord.X, bufferCoord.Y, writeRegion->Left,
                  writeRegion->Top, writeRegion->Right, writeRegion->Bottom});
    platform().lastTrueColorCells.assign(cells, cells + static_cast<size_t>(bufferSize.X) * bufferSize.Y);
    platform().trueColorWriteCount += 1;
    // The cells are stored and counted even when trueColorResult makes the write report failure,
    // so a test sees what was attempted.
    return platform().trueColorResult;
}

BOOL WriteConsoleOutputGlyphs(HANDLE console, const GlyphColorCell* cells, COORD bufferSize, COORD bufferCoord,
                              SMALL_RECT* writeRegion) {
    fake::record("WriteConsoleOutputGlyphs",
                 {handleValue(console), bufferSize.X, bufferSize.Y, bufferCoord.X, bufferCoord.Y, writeRegion->Left,
                  writeRegion->Top, writeRegion->Right, writeRegion->Bottom});
    platform().lastGlyphCells.assign(cells, cells + static_cast<size_t>(bufferSize.X) * bufferSize.Y);
    // Unlike the other writes this one keeps no counter; only the last cells are kept.
    return TRUE;
}

BOOL QueryTerminalGraphics(DWORD questions, TerminalGraphicsInfo* info) {
    fake::record("QueryTerminalGraphics", {questions});
    if (info == nullptr) return FALSE;
    *info = platform().graphics;
    return info->answered;
}

BOOL GetConsoleCellPixels(HANDLE, COORD* cellPixels) {
    // This call is not logged. It fails when either side of the scripted cell size is zero or
    // negative, and the 0 x 0 default means the size is unknown.
    if (cellPixels == nullptr || platform().cellPixels.X <= 0 || platform().cellPixels.Y <= 0) return FALSE;
    *cellPixels = platform().cellPixels;
    return TRUE;
}

BOOL WriteConsoleOutputPixels(HANDLE console, PixelProtocol protocol, const uint32_t* pixels, COORD size, COORD cell,
                              COORD offset) {
    fake::record("WriteConsoleOutputPixels", {handleValue(console), static_cast<int64_t>(protocol), size.X, size.Y,
                                              cell.X, cell.Y, offset.X, offset.Y});
    // The write is logged before the check, so a refused write still shows in the log. With the
    // default cell width of 0 it stores nothing and returns FALSE.
    if (platform().cellPixels.X <= 0) return FALSE;
    // This is the pixel count the caller's buffer must hold, for example 16 x 8 gives 128.
    const size_t count = static_cast<size_t>(size.X) * static_cast<size_t>(size.Y);
    platform().lastPixels.assign(pixels, pixels + count);
    platform().lastPixelSize = size;
    platform().lastPixelCell = cell;
    platform().lastPixelOffset = offset;
    platform().pixelWriteCount += 1;
    return TRUE;
}

HWND FindWindowA(const char* className, const char* windowName) {
    // The class name is logged by address value and the window name as text.
    fake::record("FindWindowA", {handleValue(className)}, windowName ? windowName : "");
    return platform().windowHandle;
}

BOOL ShowWindow(HWND window, int command) {
    fake::record("ShowWindow", {handleValue(window), command});
    return TRUE;
}

DWORD GetTickCount() {
    // The hook runs before the read, so a test can move `now` there and the caller sees the moved
    // value.
    if (platform().onGetTickCount) platform().onGetTickCount();
    if (platform().logClock) fake::record("GetTickCount", {platform().now});
    return platform().now;
}

void Sleep(DWORD milliseconds) {
    if (platform().logClock) fake::record("Sleep", {milliseconds});
    // The clock advances by exactly the time asked, so timing is the same on every run. onSleep
    // runs after the clock has moved and sees the new `now`.
    platform().now += milliseconds;
    if (platform().onSleep) platform().onSleep(milliseconds);
}

int _kbhit() {
    bool key = false;
    // keyHook wins when it is set. Otherwise each call uses up one scripted answer, and an empty
    // queue means no key.
    if (platform().keyHook) {
        key = platform().keyHook();
    } else if (!platform().keyScript.empty()) {
        key = platform().keyScript.front();
        platform().keyScript.pop_front();
    }
    if (platform().logKeyboard) fake::record("_kbhit", {key ? 1 : 0});
    return key ? 1 : 0;
}

HANDLE GetStdHandle(DWORD which) {
    fake::record("GetStdHandle", {which});
    // Only the input handle is scripted; any other standard handle gives null.
    return which == STD_INPUT_HANDLE ? platform().inputHandle : nullptr;
}

BOOL GetConsoleMode(HANDLE console, DWORD* mode) {
    fake::record("GetConsoleMode", {handleValue(console)});
    if (mode == nullptr) return FALSE;
    *mode = platform().inputMode;
    return TRUE;
}

BOOL GetNumberOfConsoleInputEvents(HANDLE input, DWORD* count) {
    // The hook runs before the count, so events queued inside it are counted by this same call.
    if (platform().onInputCheck) platform().onInputCheck();
    if (count == nullptr) return FALSE;
    *count = static_cast<DWORD>(platform().inputEvents.size());
    // The call is logged after counting, so the log shows the count that was returned.
    if (platform().logKeyboard) fake::record("GetNumberOfConsoleInputEvents", {handleValue(input), *count});
    return TRUE;
}

BOOL ReadConsoleInputA(HANDLE input, INPUT_RECORD* records, DWORD length, DWORD* read) {
    DWORD n = 0;
    // Moves up to length events from the front of the queue, in order. When the queue runs short
    // fewer are read, and an empty queue reads 0 and still returns TRUE; records must have room
    // for length entries.
    while (n < length && !platform().inputEvents.empty()) {
        records[n++] = platform().inputEvents.front();
        platform().inputEvents.pop_front();
    }
    if (read != nullptr) *read = n;
    // The log shows both the requested and the delivered count; for example, length 16 with 3
    // events queued logs 16 and 3.
    fake::record("ReadConsoleInputA", {handleValue(input), length, n});
    return TRUE;
}
