// Recording fake of the console, window, clock and keyboard calls.
#include "platform/fake/fake_platform.h"

using fake::platform;

namespace {
void log(const char* name, std::vector<int64_t> args = {}, std::string text = {}) {
    platform().calls.push_back(fake::Call{name, std::move(args), std::move(text)});
}
int64_t handleValue(const void* h) { return static_cast<int64_t>(reinterpret_cast<intptr_t>(h)); }
}  // namespace

HANDLE CreateConsoleScreenBuffer(DWORD desiredAccess, DWORD shareMode, const void* securityAttributes, DWORD flags,
                                 void* screenBufferData) {
    log("CreateConsoleScreenBuffer",
        {desiredAccess, shareMode, handleValue(securityAttributes), flags, handleValue(screenBufferData)});
    return platform().consoleHandle;
}

BOOL SetConsoleActiveScreenBuffer(HANDLE console) {
    log("SetConsoleActiveScreenBuffer", {handleValue(console)});
    return TRUE;
}

BOOL SetConsoleScreenBufferSize(HANDLE console, COORD size) {
    log("SetConsoleScreenBufferSize", {handleValue(console), size.X, size.Y});
    return TRUE;
}

BOOL SetConsoleMode(HANDLE console, DWORD mode) {
    log("SetConsoleMode", {handleValue(console), mode});
    return TRUE;
}

BOOL SetConsoleTitleA(const char* title) {
    log("SetConsoleTitleA", {}, title ? title : "");
    return TRUE;
}

BOOL WriteConsoleOutputA(HANDLE console, const CHAR_INFO* buffer, COORD bufferSize, COORD bufferCoord,
                         SMALL_RECT* writeRegion) {
    log("WriteConsoleOutputA", {handleValue(console), bufferSize.X, bufferSize.Y, bufferCoord.X, bufferCoord.Y,
                                writeRegion->Left, writeRegion->Top, writeRegion->Right, writeRegion->Bottom});
    platform().lastCells.assign(buffer, buffer + static_cast<size_t>(bufferSize.X) * bufferSize.Y);
    platform().writeCount += 1;
    return TRUE;
}

BOOL SetConsoleCursorInfo(HANDLE console, const CONSOLE_CURSOR_INFO* cursorInfo) {
    log("SetConsoleCursorInfo", {handleValue(console), cursorInfo->dwSize, cursorInfo->bVisible});
    return TRUE;
}

HWND FindWindowA(const char* className, const char* windowName) {
    log("FindWindowA", {handleValue(className)}, windowName ? windowName : "");
    return platform().windowHandle;
}

BOOL ShowWindow(HWND window, int command) {
    log("ShowWindow", {handleValue(window), command});
    return TRUE;
}

DWORD GetTickCount() {
    if (platform().onGetTickCount) platform().onGetTickCount();
    if (platform().logClock) log("GetTickCount", {platform().now});
    return platform().now;
}

void Sleep(DWORD milliseconds) {
    if (platform().logClock) log("Sleep", {milliseconds});
    platform().now += milliseconds;
    if (platform().onSleep) platform().onSleep(milliseconds);
}

int _kbhit() {
    bool key = false;
    if (platform().keyHook) {
        key = platform().keyHook();
    } else if (!platform().keyScript.empty()) {
        key = platform().keyScript.front();
        platform().keyScript.pop_front();
    }
    if (platform().logKeyboard) log("_kbhit", {key ? 1 : 0});
    return key ? 1 : 0;
}
