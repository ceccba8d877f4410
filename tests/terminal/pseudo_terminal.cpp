// The test pseudo-terminal over openpty.
#include "pseudo_terminal.h"

#include <poll.h>
#if defined(__APPLE__)
#include <util.h>
#else
#include <pty.h>
#endif
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace glyph::testing {

namespace {
using Clock = std::chrono::steady_clock;
}

// Opens the pair with the window size already set. With readNow false, no reader thread runs until
// startReading is called.
PseudoTerminal::PseudoTerminal(int columns, int rows, bool readNow) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    if (openpty(&controller_, &terminal_, nullptr, nullptr, &size) != 0) throw std::runtime_error("openpty failed");
    if (readNow) startReading();
}

void PseudoTerminal::startReading() {
    // A second call while the reader thread is joinable does nothing, so at most one reader ever
    // runs.
    if (!reader_.joinable()) reader_ = std::thread([this] { readLoop(); });
}

// The reader checks stopping_ between polls of at most 10 ms, so the join waits for about one poll
// and one read.
PseudoTerminal::~PseudoTerminal() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    if (reader_.joinable()) reader_.join();
    if (terminal_ >= 0) close(terminal_);
    close(controller_);
}

void PseudoTerminal::closeTerminalSide() {
    if (terminal_ >= 0) close(terminal_);
    // Setting -1 lets the destructor and any later call skip the close.
    terminal_ = -1;
}

void PseudoTerminal::closeControllerInChild() { close(controller_); }

// Output accumulates in collected_ until the destructor stops the loop or the terminal side
// reports its end.
void PseudoTerminal::readLoop() {
    char chunk[65536];
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_) return;
        }
        pollfd ready{controller_, POLLIN, 0};
        // A timeout or poll error goes back to the stopping_ check, so a quiet terminal never
        // keeps the destructor waiting.
        if (poll(&ready, 1, 10) <= 0) continue;
        const ssize_t n = read(controller_, chunk, sizeof chunk);
        // The read runs outside the lock and the append inside it, so output() sees either none or
        // all of each chunk.
        std::lock_guard<std::mutex> lock(mutex_);
        if (n > 0) {
            collected_.append(chunk, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            // EIO: no process holds the terminal side any more.
            ended_ = true;
            return;
        }
    }
}

void PseudoTerminal::setSize(int columns, int rows) {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(controller_, TIOCSWINSZ, &size);
}

void PseudoTerminal::type(const std::string& keys) {
    // A short write counts as a failure, the same as an error.
    if (write(controller_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size())) {
        throw std::runtime_error("typing failed");
    }
}

termios PseudoTerminal::modes() const {
    termios t{};
    // The modes are read through the controller side, so they stay readable after the terminal
    // side is closed here. A failed call returns all-zero modes.
    tcgetattr(controller_, &t);
    return t;
}

std::string PseudoTerminal::output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return collected_;
}

std::string PseudoTerminal::takeNewOutput() {
    std::lock_guard<std::mutex> lock(mutex_);
    // For example, with 100 bytes collected and taken_ at 60, this returns the last 40 bytes and
    // moves taken_ to 100.
    std::string fresh = collected_.substr(taken_);
    taken_ = collected_.size();
    return fresh;
}

// The size is sampled every 5 ms; with the default 50 ms, about ten equal samples in a row count
// as quiet. Reaching the deadline returns the same way, with no signal to the caller.
void PseudoTerminal::waitForQuiet(int quietMs, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t lastSize = output().size();
    auto lastChange = Clock::now();
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const size_t size = output().size();
        if (size != lastSize) {
            lastSize = size;
            lastChange = Clock::now();
        } else if (Clock::now() - lastChange >= std::chrono::milliseconds(quietMs)) {
            return;
        }
    }
}

bool PseudoTerminal::waitForText(const std::string& text, int count, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        const std::string seen = output();
        int found = 0;
        // The search restarts one byte after each match, so overlapping matches count: "aa" is
        // found twice in "aaa".
        for (size_t at = seen.find(text); at != std::string::npos; at = seen.find(text, at + 1)) ++found;
        if (found >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// ended_ is set only by the reader, on end of file or an error other than EINTR.
bool PseudoTerminal::waitForEnd(int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ended_) return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

}  // namespace glyph::testing
