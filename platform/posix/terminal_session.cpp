// The terminal session. Escape sequences used: alternate screen (?1049),
// cursor visibility (?25), auto-wrap (?7), synchronized update (?2026),
// title via OSC 0 with the previous title pushed and popped (CSI 22/23 t),
// the window operations of CSI t, and for pictures in pixels sixel images
// and kitty graphics images (pixel_encoder.h). Terminals ignore what they
// lack.
#include "platform/posix/terminal_session.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/vt/cp437_unicode.h"

namespace glyph::term {

namespace {

// The cursor goes with the entry, so it never blinks over the picture
// while the scene loads.
constexpr std::string_view kEnterScreen = "\x1b[?1049h\x1b[?25l";
// CAN first: a signal may have cut a frame inside an escape sequence, and
// CAN returns the terminal's parser to its ground state.
// CAN first for the same reason as below.
constexpr std::string_view kClearKittyPicture = "\x18\x1b_Ga=d,d=I,i=1,q=2\x1b\\";
constexpr std::string_view kClearSixelPicture = "\x18\x1b[0m\x1b[2J";
static_assert(kClearKittyPicture.substr(1) == PixelEncoder::kDeleteKittyImage);
constexpr std::string_view kLeaveScreen = "\x18\x1b[?2026l\x1b[0m\x1b[?7h\x1b[?25h\x1b[?1049l";
constexpr std::string_view kPushTitle = "\x1b[22;0t";
constexpr std::string_view kPopTitle = "\x1b[23;0t";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kMaximise = "\x1b[9;1t";
constexpr std::string_view kUnmaximise = "\x1b[9;0t";
constexpr std::string_view kMinimise = "\x1b[2t";
// Presses and drags of any button (1002) reported in the SGR form (1006),
// so columns past 223 come through; the wheel comes as buttons 64 and 65.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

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

// True when the process may use the terminal: its group is the terminal's
// foreground group, or the terminal is not the process's controlling one
// (or no terminal), where job control has no say. Async-signal-safe.
bool isForegroundOf(int fd) {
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
    followForeground();
}

void TerminalSession::followForeground() {
    if (!isForegroundOf(inputIsTerminal_ ? inputFd_ : outputFd_)) {
        // What is on the terminal now is another job's business: no byte
        // and no mode change until the terminal comes back.
        foreground_ = false;
        return;
    }
    if (foreground_ && !retake_) return;
    foreground_ = true;
    retake_ = false;
    takeTerminal();
}

void TerminalSession::takeTerminal() {
    if (inputIsTerminal_) {
        // The modes found when the terminal is taken are the ones given
        // back. While ours may still be on it (stopped by SIGSTOP, which
        // gave no chance to restore), the modes saved before stay.
        if (keyModeSet_ == 0 && tcgetattr(inputFd_, &savedModes_) == 0) {
            keyModes_ = savedModes_;
            // The suspend key keeps its signal, as in every full-screen
            // program; the interrupt and quit keys arrive as keys and end
            // the flight like any other.
            keyModes_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
            keyModes_.c_lflag |= ISIG;
            keyModes_.c_cc[VINTR] = _POSIX_VDISABLE;
            keyModes_.c_cc[VQUIT] = _POSIX_VDISABLE;
#ifdef VDSUSP
            keyModes_.c_cc[VDSUSP] = _POSIX_VDISABLE;
#endif
            keyModes_.c_iflag &= ~static_cast<tcflag_t>(IXON);
            keyModes_.c_cc[VMIN] = 1;
            keyModes_.c_cc[VTIME] = 0;
            keyModesKnown_ = true;
        }
        // Marked before the change, so a signal arriving in between still
        // puts the saved modes back. Keys typed before this point stay
        // waiting, as they would on a console: one typed right after `fg`
        // ends the flight.
        if (keyModesKnown_) {
            keyModeSet_ = 1;
            if (tcsetattr(inputFd_, TCSANOW, &keyModes_) != 0) keyModeSet_ = 0;
        }
    }
    if (!outputIsTerminal_) return;
    if (hasTitle_) {
        if (!titlePushed_) {
            titlePushed_ = 1;
            send(kPushTitle);
        }
        send(titleBytes_);
    }
    if (maximiseWanted_) {
        maximised_ = 1;
        send(kMaximise);
    }
    if (mouseWanted_) {
        mouseOn_ = 1;
        send(kMouseOn);
    }
    if (active_ == nullptr) return;
    enterScreen(true);
    encoder_.setBufferSize(active_->columns(), active_->rows());
    readTerminalSize();
    refresh();
    applyCursor();
}

ScreenBuffer* TerminalSession::createBuffer() {
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    const TerminalSize size = terminalSize();
    buffers_.push_back(std::make_unique<ScreenBuffer>(size.columns, size.rows));
    return buffers_.back().get();
}

ScreenBuffer* TerminalSession::findBuffer(const void* handle) const {
    if (handle == nullptr) return nullptr;
    for (const auto& buffer : buffers_) {
        if (buffer.get() == handle) return buffer.get();
    }
    return nullptr;
}

// The terminal's size now, or 80 x 24 where the output is no terminal or
// gives no size.
TerminalSession::TerminalSize TerminalSession::terminalSize() const {
    winsize size{};
    if (outputIsTerminal_ && ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
        return {size.ws_col, size.ws_row};
    return {kFallbackColumns, kFallbackRows};
}

void TerminalSession::readTerminalSize() {
    const TerminalSize size = terminalSize();
    encoder_.setTerminalSize(size.columns, size.rows);
}

void TerminalSession::send(std::string_view bytes) {
    if (!canDraw() || bytes.empty()) return;
    if (!writeAll(outputFd_, bytes.data(), bytes.size())) encoder_.invalidate();
}

// again: entered even where the session believes it still is, since the
// screen may have been left behind its back.
void TerminalSession::enterScreen(bool again) {
    if (!canDraw() || (screenEntered_ && !again)) return;
    screenEntered_ = 1;
    if (!writeAll(outputFd_, kEnterScreen.data(), kEnterScreen.size())) encoder_.invalidate();
    cursorShown_ = 0;
}

void TerminalSession::activate(ScreenBuffer& buffer) {
    enterScreen(false);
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
    if (active_ == nullptr || !canDraw() || !screenEntered_) return;
    const bool repaintsAll = encoder_.repaintsAll();
    const std::string_view frame =
        encoder_.encode(active_->cells(), active_->trueColorCells(), active_->trueColorMarks(), active_->glyphCells());
    // Stops early when a stop signal restored the terminal mid-frame.
    if (!frame.empty() && !writeAll(outputFd_, frame.data(), frame.size(), &screenEntered_)) encoder_.invalidate();
    sendPicture(repaintsAll);
}

// After the cells: a repaint of every cell cleared the screen, and with it
// the picture drawn over them.
// A picture placed for a larger terminal is held back until it is placed
// again: drawn past the terminal's edge, a sixel image would scroll it.
void TerminalSession::sendPicture(bool cellsRepainted) {
    if (picture_.buffer != active_ || picture_.width == 0 || (picture_.sent && !cellsRepainted)) return;
    const TerminalSize size = terminalSize();
    if (!fitsCells(picture_.protocol, picture_.width, picture_.height, picture_.cell, picture_.offset,
                   std::min(active_->columns(), size.columns), std::min(active_->rows(), size.rows)))
        return;
    const std::string_view bytes =
        pixelEncoder_.encode(picture_.protocol, picture_.pixels.data(), picture_.width, picture_.height,
                             picture_.cell.X, picture_.cell.Y, picture_.offset.X, picture_.offset.Y);
    picture_.sent = true;
    if (bytes.empty()) return;
    pictureShown_ = picture_.protocol == PixelProtocol::Kitty ? 2 : 1;
    if (!writeAll(outputFd_, bytes.data(), bytes.size(), &screenEntered_)) {
        encoder_.invalidate();
        picture_.sent = false;
    }
}

bool TerminalSession::writePixels(ScreenBuffer& buffer, PixelProtocol protocol, const uint32_t* pixels, COORD size,
                                  COORD cell, COORD offset) {
    if (protocol != PixelProtocol::Sixel && protocol != PixelProtocol::Kitty) return false;
    const bool clearing = size.X == 0 && size.Y == 0;
    if (!clearing) {
        constexpr int kLargestSide = 4096;
        if (pixels == nullptr || size.X <= 0 || size.Y <= 0 || size.X > kLargestSide || size.Y > kLargestSide)
            return false;
        if (!fitsCells(protocol, size.X, size.Y, cell, offset, buffer.columns(), buffer.rows())) return false;
    }
    const bool same = picture_.buffer == &buffer && picture_.protocol == protocol && picture_.width == size.X &&
                      picture_.height == size.Y && picture_.cell.X == cell.X && picture_.cell.Y == cell.Y &&
                      picture_.offset.X == offset.X && picture_.offset.Y == offset.Y;
    const size_t count = static_cast<size_t>(std::max<SHORT>(size.X, 0)) * static_cast<size_t>(std::max<SHORT>(size.Y, 0));
    if (same && picture_.sent && (clearing || std::equal(pixels, pixels + count, picture_.pixels.begin()))) return true;
    if (!same && picture_.sent && picture_.buffer == active_) {
        // The old picture goes: kitty's by its id, a sixel's under the
        // cells drawn again.
        if (picture_.protocol == PixelProtocol::Kitty) {
            send(PixelEncoder::kDeleteKittyImage);
        } else {
            encoder_.invalidate();
        }
        pictureShown_ = 0;
    }
    picture_.buffer = &buffer;
    picture_.protocol = protocol;
    picture_.width = clearing ? 0 : size.X;
    picture_.height = clearing ? 0 : size.Y;
    picture_.cell = cell;
    picture_.offset = offset;
    picture_.pixels.assign(pixels == nullptr ? nullptr : pixels, pixels == nullptr ? nullptr : pixels + count);
    picture_.sent = false;
    if (&buffer == active_) refresh();
    return true;
}

bool TerminalSession::fitsCells(PixelProtocol protocol, int width, int height, COORD cell, COORD offset,
                                int columns, int rows) const {
    COORD cellSize{0, 0};
    if (!cellPixels(cellSize) || cell.X < 0 || cell.Y < 0 || offset.X < 0 || offset.Y < 0 ||
        offset.X >= cellSize.X || offset.Y >= cellSize.Y)
        return false;
    const int columnsSpanned = (offset.X + width + cellSize.X - 1) / cellSize.X;
    const int rowsSpanned = (offset.Y + height + cellSize.Y - 1) / cellSize.Y;
    const int rowsAllowed = rows - cell.Y - (protocol == PixelProtocol::Sixel ? 1 : 0);
    return columnsSpanned <= columns - cell.X && rowsSpanned <= rowsAllowed;
}

bool TerminalSession::sendQuery(std::string_view bytes) {
    if (!canDraw() || !inputIsTerminal_ || bytes.empty()) return false;
    return writeAll(outputFd_, bytes.data(), bytes.size());
}

void TerminalSession::terminalCells(int& columns, int& rows) const {
    const TerminalSize size = terminalSize();
    columns = size.columns;
    rows = size.rows;
}

void TerminalSession::noteGraphics(const TerminalGraphicsInfo& info) {
    answeredCell_ = info.cellPixels;
    pixelEncoder_.setColorRegisters(static_cast<int>(info.colorRegisters));
}

bool TerminalSession::cellPixels(COORD& cell) const {
    winsize size{};
    if (outputIsTerminal_ && ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0 &&
        size.ws_xpixel >= size.ws_col && size.ws_ypixel >= size.ws_row) {
        cell = COORD{static_cast<SHORT>(std::min(size.ws_xpixel / size.ws_col, 1024)),
                     static_cast<SHORT>(std::min(size.ws_ypixel / size.ws_row, 1024))};
        return true;
    }
    if (answeredCell_.X <= 0 || answeredCell_.Y <= 0) return false;
    cell = answeredCell_;
    return true;
}

void TerminalSession::waitForInput(int ms) const {
    if (!inputIsTerminal_ || !foreground_ || ms <= 0) return;
    pollfd input{inputFd_, POLLIN, 0};
    poll(&input, 1, ms);
}

bool TerminalSession::writeTrueColorCells(ScreenBuffer& buffer, const TrueColorCell* source, COORD sourceSize,
                                          COORD sourceOrigin, SMALL_RECT& region) {
    if (!buffer.writeTrueColor(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

bool TerminalSession::writeGlyphCells(ScreenBuffer& buffer, const GlyphColorCell* source, COORD sourceSize,
                                      COORD sourceOrigin, SMALL_RECT& region) {
    if (!buffer.writeGlyphs(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

bool TerminalSession::setColorForm(TerminalColorForm form) {
    if (form == encoder_.colorForm()) return true;
    encoder_.setColorForm(form);
    refresh();
    return true;
}

// Read from the terminal on every call rather than from the last resize
// notice, so a caller that sizes its picture from it never works from a
// size the terminal has already left.
void TerminalSession::bufferInfo(const ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const {
    const TerminalSize size = terminalSize();
    info = CONSOLE_SCREEN_BUFFER_INFO{};
    info.dwSize = COORD{static_cast<SHORT>(buffer.columns()), static_cast<SHORT>(buffer.rows())};
    info.srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(size.columns - 1), static_cast<SHORT>(size.rows - 1)};
    info.dwMaximumWindowSize = COORD{static_cast<SHORT>(size.columns), static_cast<SHORT>(size.rows)};
}

void TerminalSession::setCursor(ScreenBuffer& buffer, bool visible, DWORD size) {
    buffer.cursorVisible = visible;
    buffer.cursorSize = size;
    if (&buffer == active_) applyCursor();
}

void TerminalSession::applyCursor() {
    if (active_ == nullptr || !screenEntered_ || !canDraw()) return;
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
    if (!canDraw()) return;
    if (!titlePushed_) {
        titlePushed_ = 1;
        send(kPushTitle);
    }
    send(titleBytes_);
}

void TerminalSession::sendWindowCommand(int command) {
    switch (command) {
        case kShowMaximized:
            maximiseWanted_ = true;
            if (!canDraw()) break;
            maximised_ = 1;
            send(kMaximise);
            break;
        case kShowNormal:
        case kRestore:
            maximiseWanted_ = false;
            if (!canDraw()) break;
            send(kUnmaximise);
            maximised_ = 0;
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
    if (!inputIsTerminal_ || !foreground_) return false;
    pollfd input{inputFd_, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return false;
    return (input.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int TerminalSession::readInput(char* bytes, int capacity) {
    if (!inputIsTerminal_ || !foreground_ || capacity <= 0) return 0;
    pollfd input{inputFd_, POLLIN, 0};
    if (poll(&input, 1, 0) <= 0) return 0;
    if ((input.revents & POLLIN) == 0) return (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0 ? -1 : 0;
    const ssize_t got = read(inputFd_, bytes, static_cast<size_t>(capacity));
    if (got > 0) return static_cast<int>(got);
    if (got == 0) return -1;
    return errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
}

void TerminalSession::setMouseReporting(bool on) {
    mouseWanted_ = on;
    if (on == (mouseOn_ != 0)) return;
    if (on) {
        if (!canDraw()) return;  // sent when the terminal is taken
        mouseOn_ = 1;
        send(kMouseOn);
    } else {
        mouseOn_ = 0;
        send(kMouseOff);
    }
}

void TerminalSession::terminalResized() {
    if (active_ == nullptr) return;
    readTerminalSize();
}

void TerminalSession::resumed() { retake_ = true; }

void TerminalSession::restore(bool discardInput) {
    // A job that has lost the foreground may still write (the screen it
    // entered must be left), but with TOSTOP set the write would stop it:
    // blocked, SIGTTOU lets the write through instead.
    sigset_t stopOnWrite;
    sigset_t previousMask;
    sigemptyset(&stopOnWrite);
    sigaddset(&stopOnWrite, SIGTTOU);
    sigprocmask(SIG_BLOCK, &stopOnWrite, &previousMask);
    if (screenEntered_) {
        screenEntered_ = 0;
        // The picture in pixels first, while the screen it is on is shown:
        // kitty keeps an image until it is deleted, and a sixel goes with
        // the cells cleared under it.
        if (pictureShown_ != 0) {
            const std::string_view clear = pictureShown_ == 2 ? kClearKittyPicture : kClearSixelPicture;
            pictureShown_ = 0;
            writeAll(outputFd_, clear.data(), clear.size());
        }
        writeAll(outputFd_, kLeaveScreen.data(), kLeaveScreen.size());
    }
    if (maximised_) {
        maximised_ = 0;
        writeAll(outputFd_, kUnmaximise.data(), kUnmaximise.size());
    }
    if (mouseOn_) {
        mouseOn_ = 0;
        writeAll(outputFd_, kMouseOff.data(), kMouseOff.size());
    }
    if (titlePushed_) {
        titlePushed_ = 0;
        writeAll(outputFd_, kPopTitle.data(), kPopTitle.size());
    }
    if (keyModeSet_) {
        keyModeSet_ = 0;
        // The modes and the waiting keys belong to the foreground job: one
        // that took the terminal from us has set its own modes already.
        // TCSANOW and a separate flush, because TCSAFLUSH waits for the
        // output to drain, which a stalled terminal may never do.
        if (isForegroundOf(inputFd_)) {
            tcsetattr(inputFd_, TCSANOW, &savedModes_);
            if (discardInput) tcflush(inputFd_, TCIFLUSH);
        }
    }
    sigprocmask(SIG_SETMASK, &previousMask, nullptr);
}

}  // namespace glyph::term
