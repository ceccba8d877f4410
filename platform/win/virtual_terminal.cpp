// The terminal layer over a Windows console that takes terminal sequences
// (Windows 10 and later, Windows Terminal, Wine): the screen buffers live
// in memory as on a POSIX terminal, and the encoder's bytes go to standard
// output with WriteFile, in UTF-8. Only the pictures beyond the classic one
// come here (UseVirtualTerminal, asked by the player for those alone); the
// classic present keeps the console's own calls.
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen_calls.h"
#include "platform/vt/console_calls.h"
#include "platform/vt/console_terminal.h"
#include "platform/vt/screen_buffer.h"
#include "platform/vt/terminal_encoder.h"
#include "platform/win/virtual_terminal.h"

namespace glyph::term {

namespace {

// The cursor goes with the entry, so it never blinks over the picture.
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";
constexpr std::string_view kLeaveScreen = "\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";

class WindowsTerminal final : public ConsoleTerminal {
public:
    // Takes the console's standard output for terminal sequences; false,
    // with nothing changed, where the console does not take them.
    bool take() {
        output_ = ::GetStdHandle(STD_OUTPUT_HANDLE);
        if (output_ == nullptr || output_ == INVALID_HANDLE_VALUE) return false;
        if (!::GetConsoleMode(output_, &savedMode_)) return false;
        if (!::SetConsoleMode(output_, savedMode_ | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING))
            return false;
        // The encoder writes its glyphs in UTF-8.
        savedCodePage_ = ::GetConsoleOutputCP();
        ::SetConsoleOutputCP(CP_UTF8);
        taken_ = true;
        return true;
    }

    // Main screen, visible cursor, default colours, and the console's
    // mode and code page as they were. Runs once.
    void restore() {
        if (!taken_) return;
        taken_ = false;
        if (screenEntered_) send(kLeaveScreen);
        screenEntered_ = false;
        ::SetConsoleMode(output_, savedMode_);
        if (savedCodePage_ != 0) ::SetConsoleOutputCP(savedCodePage_);
    }

    ScreenBuffer* createBuffer() override {
        if (buffers_.size() >= kMaxBuffers) return nullptr;
        const COORD size = windowSize();
        buffers_.push_back(std::make_unique<ScreenBuffer>(size.X, size.Y));
        return buffers_.back().get();
    }

    ScreenBuffer* findBuffer(const void* handle) const override {
        for (const auto& buffer : buffers_) {
            if (buffer.get() == handle) return buffer.get();
        }
        return nullptr;
    }

    void activate(ScreenBuffer& buffer) override {
        if (!screenEntered_) {
            send(kEnterScreen);
            screenEntered_ = true;
            cursorShown_ = 0;
        }
        active_ = &buffer;
        encoder_.setBufferSize(buffer.columns(), buffer.rows());
        followWindowSize();
        refresh();
        applyCursor();
    }

    bool resizeBuffer(ScreenBuffer& buffer, int columns, int rows) override {
        if (!buffer.resize(columns, rows)) return false;
        if (&buffer == active_) {
            encoder_.setBufferSize(columns, rows);
            refresh();
        }
        return true;
    }

    bool writeCells(ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin,
                    SMALL_RECT& region) override {
        if (!buffer.write(source, sourceSize, sourceOrigin, region)) return false;
        if (&buffer == active_) refresh();
        return true;
    }

    bool writeTrueColorCells(ScreenBuffer& buffer, const TrueColorCell* source, COORD sourceSize, COORD sourceOrigin,
                             SMALL_RECT& region) override {
        if (!buffer.writeTrueColor(source, sourceSize, sourceOrigin, region)) return false;
        if (&buffer == active_) refresh();
        return true;
    }

    bool writeGlyphCells(ScreenBuffer& buffer, const GlyphColorCell* source, COORD sourceSize, COORD sourceOrigin,
                         SMALL_RECT& region) override {
        if (!buffer.writeGlyphs(source, sourceSize, sourceOrigin, region)) return false;
        if (&buffer == active_) refresh();
        return true;
    }

    void setCursor(ScreenBuffer& buffer, bool visible, DWORD size) override {
        buffer.cursorVisible = visible;
        buffer.cursorSize = size;
        if (&buffer == active_) applyCursor();
    }

    bool setColorForm(TerminalColorForm form) override {
        if (form == encoder_.colorForm()) return true;
        encoder_.setColorForm(form);
        refresh();
        return true;
    }

    // The console's window is the terminal: read on every call, so a
    // picture sized from it follows the window as it changes.
    void bufferInfo(const ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const override {
        const COORD window = windowSize();
        info = CONSOLE_SCREEN_BUFFER_INFO{};
        info.dwSize = COORD{static_cast<SHORT>(buffer.columns()), static_cast<SHORT>(buffer.rows())};
        info.wAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
        info.srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(window.X - 1), static_cast<SHORT>(window.Y - 1)};
        info.dwMaximumWindowSize = window;
    }

    // The console window's own title.
    void setTitle(const char* title) override {
        title_ = title;
        hasTitle_ = true;
        ::SetConsoleTitleA(title);
    }
    const std::string& title() const override { return title_; }
    bool hasTitle() const override { return hasTitle_; }
    void sendWindowCommand(int command) override {
        if (hasTitle_) ::ShowWindow(::FindWindowA(nullptr, title_.c_str()), command);
    }

private:
    COORD windowSize() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (output_ != nullptr && ::GetConsoleScreenBufferInfo(output_, &info)) {
            const int columns = info.srWindow.Right - info.srWindow.Left + 1;
            const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
            if (columns > 0 && rows > 0) return COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
        }
        return COORD{80, 50};
    }

    void followWindowSize() {
        const COORD size = windowSize();
        if (size.X != terminalColumns_ || size.Y != terminalRows_) {
            terminalColumns_ = size.X;
            terminalRows_ = size.Y;
            encoder_.setTerminalSize(size.X, size.Y);
        }
    }

    void send(std::string_view bytes) {
        while (!bytes.empty()) {
            DWORD written = 0;
            const DWORD length = static_cast<DWORD>(bytes.size() < (1u << 30) ? bytes.size() : (1u << 30));
            if (!::WriteFile(output_, bytes.data(), length, &written, nullptr) || written == 0) {
                encoder_.invalidate();
                return;
            }
            bytes.remove_prefix(written);
        }
    }

    void refresh() {
        if (active_ == nullptr || !screenEntered_) return;
        followWindowSize();
        send(encoder_.encode(active_->cells(), active_->trueColorCells(), active_->trueColorMarks(),
                             active_->glyphCells()));
    }

    void applyCursor() {
        if (active_ == nullptr || !screenEntered_) return;
        const int wanted = active_->cursorVisible ? 1 : 0;
        if (wanted == cursorShown_) return;
        cursorShown_ = wanted;
        send(wanted ? kShowCursor : kHideCursor);
    }

    HANDLE output_ = nullptr;
    DWORD savedMode_ = 0;
    UINT savedCodePage_ = 0;
    bool taken_ = false;
    bool screenEntered_ = false;
    std::vector<std::unique_ptr<ScreenBuffer>> buffers_;
    ScreenBuffer* active_ = nullptr;
    TerminalEncoder encoder_;
    int terminalColumns_ = 0;
    int terminalRows_ = 0;
    int cursorShown_ = -1;  // what the terminal shows: 0 hidden, 1 visible, -1 unknown
    std::string title_;
    bool hasTitle_ = false;
};

WindowsTerminal& windowsTerminal() {
    static WindowsTerminal terminal;
    return terminal;
}

void restoreAtExit() { windowsTerminal().restore(); }

// Ctrl-C and a closed window end the process without the exit handlers:
// the console is put back first, then the default handling goes on.
BOOL WINAPI restoreOnControl(DWORD) {
    windowsTerminal().restore();
    return FALSE;
}

bool usingTerminal = false;

}  // namespace

bool isUsingTerminal() { return usingTerminal; }

ConsoleTerminal& consoleTerminal() { return windowsTerminal(); }

// The process has its console: a console program gets one when it starts.
void requireConsoleOutput() {}

// The console's input stays the system's: the player reads it with the
// console's own calls.
bool setConsoleInputMode(HANDLE, DWORD) { return false; }

}  // namespace glyph::term

namespace glyph::term {

// Sets the flag the calls below follow; in the same unnamed namespace as it.
namespace {
bool take() {
    if (glyph::term::isUsingTerminal()) return true;
    if (!windowsTerminal().take()) return false;
    usingTerminal = true;
    std::atexit(restoreAtExit);
    ::SetConsoleCtrlHandler(restoreOnControl, TRUE);
    return true;
}
}  // namespace

}  // namespace glyph::term

BOOL UseVirtualTerminal() { return glyph::term::take() ? TRUE : FALSE; }

// Each call goes to the terminal layer once the player moved its pictures
// there, to the system's console otherwise.
namespace glyph::screen {

namespace calls = glyph::term::calls;

HANDLE CreateConsoleScreenBuffer(DWORD desiredAccess, DWORD shareMode, const void* securityAttributes, DWORD flags,
                                 void* screenBufferData) {
    if (glyph::term::isUsingTerminal())
        return calls::CreateConsoleScreenBuffer(desiredAccess, shareMode, securityAttributes, flags, screenBufferData);
    return ::CreateConsoleScreenBuffer(desiredAccess, shareMode, static_cast<const SECURITY_ATTRIBUTES*>(securityAttributes),
                                       flags, screenBufferData);
}

#define GLYPH_PASS_ON(result, name, parameters, arguments) \
    result name parameters { return glyph::term::isUsingTerminal() ? calls::name arguments : ::name arguments; }
GLYPH_SCREEN_PASSED_ON_CALLS(GLYPH_PASS_ON)
#undef GLYPH_PASS_ON

}  // namespace glyph::screen
