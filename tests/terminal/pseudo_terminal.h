// A pseudo-terminal for tests: the terminal side is handed to the code under
// test, and everything written to it is collected from the other side by a
// reader thread (so large frames never block on a full terminal queue).
#pragma once

#include <termios.h>

#include <mutex>
#include <string>
#include <thread>

namespace glyph::testing {

class PseudoTerminal {
public:
    // Reading starts at once unless deferred: a test that forks starts it
    // after the fork, so the child is not born with a second thread's locks.
    PseudoTerminal(int columns, int rows, bool readNow = true);
    void startReading();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    int terminalFd() const { return terminal_; }
    // Closes this process's copy of the terminal side (after handing it to
    // a child), so the reader sees the end when the child is gone.
    void closeTerminalSide();

    // In a forked child: closes the controlling side, which belongs to the
    // parent (a child holding it would keep the terminal alive).
    void closeControllerInChild();

    void setSize(int columns, int rows);
    // Types bytes as if from the keyboard.
    void type(const std::string& keys);
    termios modes() const;

    // Everything written so far, and the part since the last call.
    std::string output();
    std::string takeNewOutput();
    // Waits until the written bytes stop for quietMs (or timeoutMs passes).
    void waitForQuiet(int quietMs = 50, int timeoutMs = 2000);
    // Waits until the bytes written so far contain text count times.
    bool waitForText(const std::string& text, int count, int timeoutMs = 2000);
    // Waits until the reader has seen the end of the terminal side.
    bool waitForEnd(int timeoutMs);

private:
    void readLoop();

    int controller_ = -1;
    int terminal_ = -1;
    std::mutex mutex_;
    std::string collected_;
    size_t taken_ = 0;
    bool ended_ = false;
    bool stopping_ = false;
    std::thread reader_;
};

}  // namespace glyph::testing
