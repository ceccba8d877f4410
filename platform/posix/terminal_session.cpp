// The terminal session. Escape sequences used: alternate screen (?1049),
// cursor visibility (?25), auto-wrap (?7), synchronized update (?2026),
// title via OSC 0 with the previous title pushed and popped (CSI 22/23 t),
// and the window operations of CSI t. Terminals ignore what they lack.
#include "platform/posix/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/cp437_unicode.h"

namespace glyph::term {

namespace {

constexpr std::string_view kEnterScreen = "\x1b[?1049h";
// CAN first: a signal may have cut a frame inside an escape sequence, and
// CAN returns the terminal's parser to its ground state.
constexpr std::string_view kLeaveScreen = "\x18\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kMaximise = "\x1b[9;1t";
constexpr std::string_view kUnmaximise = "\x1b[9;0t";
constexpr std::string_view kMinimise = "\x1b[2t";

constexpr int kFallbackColumns = 80;
constexpr int kFallbackRows = 24;
constexpr size_t kMaxTitleBytes = 255;

// The window commands of ShowWindow that a terminal can act on.
constexpr int kShowNormal = 1;
constexpr int kShowMinimized = 2;
constexpr int kShowMaximized = 3;
constexpr int kMinimize = 6;
constexpr int kShowMinNoActive = 7;
constexpr int kRestore = 9;

// Writes all of it unless the descriptor fails. Async-signal-safe.
// keepGoing, when given, is checked after a partial write: a restore from
// a signal handler in between means the rest must not follow it.
bool writeAll(int fd, const char* data, size_t length, volatile sig_atomic_t* keepGoing = nullptr) {
    while (length > 0) {
        const ssize_t written = write(fd, data, length);
        if (written < 0) {
            if (errno == EINTR) {
                if (keepGoing != nullptr && *keepGoing == 0) return false;
                continue;
            }
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                pollfd ready{fd, POLLOUT, 0};
                if (poll(&ready, 1, 100) <= 0) return false;
                continue;
            }
            return false;
        }
        data += written;
        length -= static_cast<size_t>(written);
        if (length > 0 && keepGoing != nullptr && *keepGoing == 0) return false;
    }
    return true;
}

bool mayChangeModes(int fd) {
    // A process in the background of its terminal would be stopped by the
    // change; a terminal that is not our controlling one has no such rule.
    const pid_t foreground = tcgetpgrp(fd);
    return foreground == -1 || foreground == getpgrp();
}

}  // namespace

TerminalSession::TerminalSession(int inputFd, int outputFd) : inputFd_(inputFd), outputFd_(outputFd) {}

TerminalSession::~TerminalSession() { restore(false); }

void TerminalSession::start() {
    if (started_) return;
    started_ = true;
    inputIsTerminal_ = isatty(inputFd_) == 1;
    outputIsTerminal_ = isatty(outputFd_) == 1;
    if (!inputIsTerminal_ || !mayChangeModes(inputFd_) || tcgetattr(inputFd_, &savedModes_) != 0) return;
    keyModes_ = savedModes_;
    keyModes_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    keyModes_.c_iflag &= ~static_cast<tcflag_t>(IXON);
    keyModes_.c_cc[VMIN] = 1;
    keyModes_.c_cc[VTIME] = 0;
    // Keys typed before this point stay waiting, as they would on a console.
    if (tcsetattr(inputFd_, TCSANOW, &keyModes_) == 0) {
        keyModesKnown_ = true;
        keyModeSet_ = 1;
    }
}

ScreenBuffer* TerminalSession::createBuffer() {
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    int columns = kFallbackColumns;
    int rows = kFallbackRows;
    winsize size{};
    if (outputIsTerminal_ && ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    buffers_.push_back(std::make_unique<ScreenBuffer>(columns, rows));
    return buffers_.back().get();
}

ScreenBuffer* TerminalSession::findBuffer(const void* handle) const {
    if (handle == nullptr) return nullptr;
    for (const auto& buffer : buffers_) {
        if (buffer.get() == handle) return buffer.get();
    }
    return nullptr;
}

void TerminalSession::readTerminalSize() {
    winsize size{};
    if (ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        encoder_.setTerminalSize(size.ws_col, size.ws_row);
    } else {
        encoder_.setTerminalSize(kFallbackColumns, kFallbackRows);
    }
}

void TerminalSession::send(std::string_view bytes) {
    if (!outputIsTerminal_ || bytes.empty()) return;
    if (!writeAll(outputFd_, bytes.data(), bytes.size())) encoder_.invalidate();
}

void TerminalSession::enterScreen() {
    if (screenEntered_ || !outputIsTerminal_) return;
    screenEntered_ = 1;
    if (!writeAll(outputFd_, kEnterScreen.data(), kEnterScreen.size())) encoder_.invalidate();
    cursorShown_ = -1;
}

void TerminalSession::activate(ScreenBuffer& buffer) {
    enterScreen();
    active_ = &buffer;
    encoder_.setBufferSize(buffer.columns(), buffer.rows());
    readTerminalSize();
    refresh();
    applyCursor();
}

bool TerminalSession::resizeBuffer(ScreenBuffer& buffer, int columns, int rows) {
    if (!buffer.resize(columns, rows)) return false;
    if (&buffer == active_) {
        encoder_.setBufferSize(columns, rows);
        refresh();
    }
    return true;
}

bool TerminalSession::writeCells(ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize,
                                 COORD sourceOrigin, SMALL_RECT& region) {
    if (!buffer.write(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

void TerminalSession::refresh() {
    if (active_ == nullptr || !outputIsTerminal_ || !screenEntered_) return;
    const std::string_view frame =
        encoder_.encode(active_->cells(), active_->trueColorCells(), active_->trueColorMarks());
    // Stops early when a stop signal restored the terminal mid-frame.
    if (!frame.empty() && !writeAll(outputFd_, frame.data(), frame.size(), &screenEntered_)) encoder_.invalidate();
}

bool TerminalSession::writeTrueColorCells(ScreenBuffer& buffer, const TrueColorCell* source, COORD sourceSize,
                                          COORD sourceOrigin, SMALL_RECT& region) {
    if (!buffer.writeTrueColor(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

void TerminalSession::setColorForm(TerminalColorForm form) {
    if (form == encoder_.colorForm()) return;
    encoder_.setColorForm(form);
    refresh();
}

// Read from the terminal on every call rather than from the last resize
// notice, so a caller that sizes its picture from it never works from a
// size the terminal has already left.
void TerminalSession::bufferInfo(const ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const {
    int columns = kFallbackColumns;
    int rows = kFallbackRows;
    winsize size{};
    if (outputIsTerminal_ && ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
        columns = size.ws_col;
        rows = size.ws_row;
    }
    info = CONSOLE_SCREEN_BUFFER_INFO{};
    info.dwSize = COORD{static_cast<SHORT>(buffer.columns()), static_cast<SHORT>(buffer.rows())};
    info.srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    info.dwMaximumWindowSize = COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
}

void TerminalSession::setCursor(ScreenBuffer& buffer, bool visible, DWORD size) {
    buffer.cursorVisible = visible;
    buffer.cursorSize = size;
    if (&buffer == active_) applyCursor();
}

void TerminalSession::applyCursor() {
    if (active_ == nullptr || !screenEntered_) return;
    const int wanted = active_->cursorVisible ? 1 : 0;
    if (wanted == cursorShown_) return;
    cursorShown_ = wanted;
    send(wanted ? kShowCursor : kHideCursor);
}

void TerminalSession::setTitle(const char* title) {
    title_ = title;
    hasTitle_ = true;
    // The console reads the title in its own code page, like the cells;
    // code page 437 has a glyph for every byte, so no control character can
    // end the sequence early.
    titleBytes_.assign("\x1b]0;");
    for (size_t i = 0; i < title_.size() && i < kMaxTitleBytes; ++i) {
        const Utf8Glyph& glyph = cp437ToUtf8(static_cast<uint8_t>(title_[i]));
        titleBytes_.append(glyph.bytes, glyph.length);
    }
    titleBytes_.push_back('\a');
    if (!outputIsTerminal_) return;
    if (!titlePushed_) {
        titlePushed_ = 1;
        send(kPushTitle);
    }
    send(titleBytes_);
}

void TerminalSession::sendWindowCommand(int command) {
    switch (command) {
        case kShowMaximized:
            send(kMaximise);
            break;
        case kShowNormal:
        case kRestore:
            send(kUnmaximise);
            break;
        case kShowMinimized:
        case kMinimize:
        case kShowMinNoActive:
            send(kMinimise);
            break;
        default:
            break;
    }
}

bool TerminalSession::isKeyWaiting() const {
    if (!inputIsTerminal_) return false;
    pollfd input{inputFd_, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    return (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

void TerminalSession::terminalResized() {
    if (active_ == nullptr) return;
    readTerminalSize();
}

void TerminalSession::resumed() {
    if (keyModesKnown_ && keyModeSet_ == 0 && mayChangeModes(inputFd_) &&
        tcsetattr(inputFd_, TCSANOW, &keyModes_) == 0) {
        keyModeSet_ = 1;
    }
    if (active_ == nullptr) return;
    if (hasTitle_ && outputIsTerminal_ && !titlePushed_) {
        titlePushed_ = 1;
        send(kPushTitle);
        send(titleBytes_);
    }
    enterScreen();
    encoder_.setBufferSize(active_->columns(), active_->rows());
    readTerminalSize();
    refresh();
    applyCursor();
}

void TerminalSession::restore(bool discardInput) {
    if (screenEntered_) {
        screenEntered_ = 0;
        writeAll(outputFd_, kLeaveScreen.data(), kLeaveScreen.size());
    }
    if (titlePushed_) {
        titlePushed_ = 0;
        writeAll(outputFd_, kPopTitle.data(), kPopTitle.size());
    }
    if (keyModeSet_) {
        keyModeSet_ = 0;
        tcsetattr(inputFd_, discardInput ? TCSAFLUSH : TCSANOW, &savedModes_);
    }
}

}  // namespace glyph::term
