// Every way out of a process that uses the console calls on a terminal: a
// child process draws frames on a pseudo-terminal the way the player does
// and ends by a key, a signal or a crash; the terminal must be back on its
// main screen, with a visible cursor and its old input modes.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "emulated_terminal.h"
#include "platform/console_api.h"
#include "pseudo_terminal.h"

namespace glyph::term {
namespace {

using testing::EmulatedTerminal;
using testing::PseudoTerminal;

enum class Ending { Key, CtrlC, CtrlBackslash, Interrupt, Terminate, HangUp, Quit, Abort, Fault };

HANDLE openPlayerConsole() {
    HANDLE console = CreateConsoleScreenBuffer(GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    SetConsoleActiveScreenBuffer(console);
    SetConsoleScreenBufferSize(console, COORD{80, 50});
    SetConsoleMode(console, 0);
    SetConsoleTitleA("exit test");
    ShowWindow(FindWindowA(nullptr, "exit test"), SW_SHOWMAXIMIZED);
    return console;
}

void presentFrame(HANDLE console, WORD attributes) {
    std::vector<CHAR_INFO> cells(80 * 50);
    for (CHAR_INFO& c : cells) {
        c.Char.AsciiChar = static_cast<char>(220);
        c.Attributes = attributes;
    }
    SMALL_RECT region{0, 0, 79, 49};
    WriteConsoleOutputA(console, cells.data(), COORD{80, 50}, COORD{0, 0}, &region);
    const CONSOLE_CURSOR_INFO hidden{1, FALSE};
    SetConsoleCursorInfo(console, &hidden);
}

// The child: the player's console set-up, then frames until a key (or, when
// it does not read keys, until a signal ends it).
[[noreturn]] void runChild(int terminalFd, int readyFd, Ending ending, bool readsKeys) {
    // A group of its own whose parent (the test) shares its session is never
    // orphaned, so a stop signal really stops it, however the test was started
    // (a test runner that is a session leader would have its group orphaned,
    // and the kernel discards stop signals sent to such a group).
    setpgid(0, 0);
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    dup2(terminalFd, STDIN_FILENO);
    dup2(terminalFd, STDOUT_FILENO);
    close(terminalFd);
    HANDLE console = openPlayerConsole();
    presentFrame(console, 0x99);
    if (write(readyFd, "r", 1) != 1) _exit(90);
    if (ending == Ending::Abort) std::abort();
    if (ending == Ending::Fault) {
        // Not null, so a sanitizer's null check lets the store reach the
        // hardware, which faults on the unmapped first page.
        volatile uintptr_t nowhere = 8;
        *reinterpret_cast<volatile int*>(nowhere) = 1;
    }
    WORD attributes = 0x99;
    while (!readsKeys || !_kbhit()) {
        attributes ^= 0x22;
        presentFrame(console, attributes);
        Sleep(10);
    }
    std::exit(0);
}

struct Child {
    pid_t pid = -1;
    int status = 0;

    bool waitForExit(int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 5) {
            if (waitpid(pid, &status, WNOHANG) == pid) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return false;
    }
};

// Forks the child on the pseudo-terminal and waits until its first frame.
// The test keeps its own copy of the terminal side when it wants to look at
// the terminal's input queue after the child is gone.
Child startChild(PseudoTerminal& pty, Ending ending, bool readsKeys = true, bool keepTerminalSide = false) {
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    fflush(stdout);
    fflush(stderr);
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        close(ready[0]);
        pty.closeControllerInChild();
        runChild(pty.terminalFd(), ready[1], ending, readsKeys);
    }
    close(ready[1]);
    if (!keepTerminalSide) pty.closeTerminalSide();
    pty.startReading();
    pollfd readyPoll{ready[0], POLLIN, 0};
    EXPECT_EQ(poll(&readyPoll, 1, 5000), 1) << "the child never drew its first frame";
    close(ready[0]);
    return child;
}

void expectTerminalRestored(PseudoTerminal& pty, const termios& before) {
    EXPECT_TRUE(pty.waitForEnd(2000));
    EmulatedTerminal screen(80, 50);
    screen.feed(pty.output());
    EXPECT_GE(screen.alternateScreenEntries(), 1) << "the picture was never shown";
    EXPECT_FALSE(screen.isAlternateScreen());
    EXPECT_TRUE(screen.isCursorVisible());
    const termios after = pty.modes();
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
}

TEST(PlayerExit, TerminalIsRestoredOnEveryWayOut) {
    struct Case {
        const char* name;
        Ending ending;
        int exitStatus;  // -1: killed by signalNumber
        int signalNumber;
    };
    const Case cases[] = {
        {"a key", Ending::Key, 0, 0},
        {"Ctrl-C typed", Ending::CtrlC, 0, 0},
        {"Ctrl-\\ typed", Ending::CtrlBackslash, 0, 0},
        {"an interrupt signal", Ending::Interrupt, 0, 0},
        {"SIGTERM", Ending::Terminate, -1, SIGTERM},
        {"SIGHUP", Ending::HangUp, -1, SIGHUP},
        {"SIGQUIT", Ending::Quit, -1, SIGQUIT},
        {"abort", Ending::Abort, -1, SIGABRT},
        {"a memory fault", Ending::Fault, -1, SIGSEGV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PseudoTerminal pty(80, 50, false);
        const termios before = pty.modes();
        Child child = startChild(pty, c.ending);
        switch (c.ending) {
            case Ending::Key:
                pty.type("q");
                break;
            case Ending::CtrlC:
                pty.type("\x03");
                break;
            case Ending::CtrlBackslash:
                pty.type("\x1c");
                break;
            case Ending::Interrupt:
                kill(child.pid, SIGINT);
                break;
            case Ending::Terminate:
                kill(child.pid, SIGTERM);
                break;
            case Ending::HangUp:
                kill(child.pid, SIGHUP);
                break;
            case Ending::Quit:
                kill(child.pid, SIGQUIT);
                break;
            default:
                break;
        }
        ASSERT_TRUE(child.waitForExit(5000)) << "the child did not end";
        if (c.exitStatus >= 0) {
            ASSERT_TRUE(WIFEXITED(child.status));
            EXPECT_EQ(WEXITSTATUS(child.status), c.exitStatus);
        } else if (c.ending == Ending::Fault && WIFEXITED(child.status)) {
            // A sanitizer build reports the fault itself and exits.
            EXPECT_NE(WEXITSTATUS(child.status), 0);
        } else {
            ASSERT_TRUE(WIFSIGNALED(child.status));
            EXPECT_EQ(WTERMSIG(child.status), c.signalNumber);
        }
        expectTerminalRestored(pty, before);
    }
}

// Every signal whose default action ends the process: the terminal is put
// back (the screen left, the cursor shown, the modes restored), then the
// process ends by that same signal, as it would have without the player.
TEST(PlayerExit, EverySignalThatEndsTheProcessRestoresTheTerminalFirst) {
    std::vector<int> signals = {SIGUSR1, SIGUSR2, SIGPIPE, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                SIGXFSZ, SIGSYS,  SIGTRAP, SIGIO,   SIGPWR,    SIGTERM, SIGHUP};
    signals.push_back(SIGRTMIN);
    signals.push_back(SIGRTMIN + 5);
    signals.push_back(SIGRTMAX);
    for (const int signal : signals) {
        SCOPED_TRACE(::testing::Message() << "signal " << signal << " (" << strsignal(signal) << ")");
        PseudoTerminal pty(80, 50, false);
        const termios before = pty.modes();
        Child child = startChild(pty, Ending::Key);
        kill(child.pid, signal);
        ASSERT_TRUE(child.waitForExit(5000)) << "the child did not end";
        ASSERT_TRUE(WIFSIGNALED(child.status)) << "status " << child.status;
        EXPECT_EQ(WTERMSIG(child.status), signal);
        expectTerminalRestored(pty, before);
        // The leave sequence comes after the last entry of the screen.
        const std::string output = pty.output();
        const size_t entered = output.rfind("\x1b[?1049h");
        ASSERT_NE(entered, std::string::npos);
        EXPECT_NE(output.find("\x1b[?25h\x1b[?1049l", entered), std::string::npos);
    }
}

bool waitForStop(Child& child) {
    for (int waited = 0; waited < 5000; waited += 5) {
        if (waitpid(child.pid, &child.status, WUNTRACED | WNOHANG) == child.pid && WIFSTOPPED(child.status)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// Stopped from outside (the keyboard's stop, or the kernel's stop of a job
// that used its terminal from the background), the player hands the
// terminal back; continued, it takes it again and redraws.
TEST(PlayerExit, StopHandsTheTerminalBackAndContinueTakesItAgain) {
    for (int stopSignal : {SIGTSTP, SIGTTOU, SIGTTIN}) {
        SCOPED_TRACE(strsignal(stopSignal));
        PseudoTerminal pty(80, 50, false);
        const termios before = pty.modes();
        Child child = startChild(pty, Ending::Key);

        kill(child.pid, stopSignal);
        if (!waitForStop(child)) {
            kill(child.pid, SIGKILL);
            waitpid(child.pid, &child.status, 0);
            ADD_FAILURE() << "the child did not stop";
            continue;
        }
        // The restore is written before the stop, but may still be on its
        // way through the terminal when the stop is seen.
        EXPECT_TRUE(pty.waitForText("\x1b[?1049l", 1));
        {
            EmulatedTerminal screen(80, 50);
            screen.feed(pty.output());
            EXPECT_FALSE(screen.isAlternateScreen());
            EXPECT_TRUE(screen.isCursorVisible());
            EXPECT_EQ(pty.modes().c_lflag, before.c_lflag);
        }

        kill(child.pid, SIGCONT);
        // Back on the alternate screen, then the end of one whole frame after it.
        ASSERT_TRUE(pty.waitForText("\x1b[?1049h", 2));
        const size_t reentered = pty.output().rfind("\x1b[?1049h");
        for (int waited = 0; waited < 2000 && pty.output().find("\x1b[?2026l", reentered) == std::string::npos;
             waited += 5) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        {
            EmulatedTerminal screen(80, 50);
            screen.feed(pty.output());
            EXPECT_TRUE(screen.isAlternateScreen());
            EXPECT_FALSE(screen.isCursorVisible());
            EXPECT_EQ(uint32_t(screen.cell(40, 25).glyph), 0x2584u);
            EXPECT_FALSE(pty.modes().c_lflag & ICANON);
        }

        pty.type("q");
        ASSERT_TRUE(child.waitForExit(5000));
        ASSERT_TRUE(WIFEXITED(child.status));
        EXPECT_EQ(WEXITSTATUS(child.status), 0);
        expectTerminalRestored(pty, before);
    }
}

// A stopped flight goes on from where it stopped: the clock the frame loop
// reads leaves out the time the job spent stopped (the music, paused by the
// stop as well, stays in step with it).
TEST(PlayerExit, TheClockStandsStillWhileTheJobIsStopped) {
    constexpr int kStoppedMs = 300;
    PseudoTerminal pty(80, 50, false);
    int report[2];
    ASSERT_EQ(pipe(report), 0);
    fflush(stdout);
    fflush(stderr);
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        close(report[0]);
        pty.closeControllerInChild();
        setpgid(0, 0);
        dup2(pty.terminalFd(), STDIN_FILENO);
        dup2(pty.terminalFd(), STDOUT_FILENO);
        HANDLE console = openPlayerConsole();
        presentFrame(console, 0x99);
        const DWORD startTick = GetTickCount();
        const auto startTime = std::chrono::steady_clock::now();
        if (write(report[1], "r", 1) != 1) _exit(90);
        while (!_kbhit()) {
            presentFrame(console, 0x99);
            Sleep(10);
        }
        const uint32_t elapsed[2] = {
            GetTickCount() - startTick,
            static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now() - startTime)
                                      .count())};
        if (write(report[1], elapsed, sizeof elapsed) != sizeof elapsed) _exit(91);
        std::exit(0);
    }
    close(report[1]);
    pty.closeTerminalSide();
    pty.startReading();
    char ready = 0;
    ASSERT_EQ(read(report[0], &ready, 1), 1) << "the child never drew its first frame";

    kill(child.pid, SIGTSTP);
    ASSERT_TRUE(waitForStop(child)) << "the child did not stop";
    std::this_thread::sleep_for(std::chrono::milliseconds(kStoppedMs));
    kill(child.pid, SIGCONT);
    ASSERT_TRUE(pty.waitForText("\x1b[?1049h", 2));
    pty.type("q");

    uint32_t elapsed[2] = {};
    ASSERT_EQ(read(report[0], elapsed, sizeof elapsed), static_cast<ssize_t>(sizeof elapsed));
    close(report[0]);
    ASSERT_TRUE(child.waitForExit(5000));
    EXPECT_LE(elapsed[0] + kStoppedMs, elapsed[1] + 1)
        << "the clock ran on while stopped: " << elapsed[0] << " ms of clock in " << elapsed[1] << " ms";
}

// Keys typed while the flight runs were meant for it: when a signal ends or
// stops the player before it has read them, they are dropped with the
// restore instead of landing in the shell that gets the terminal next.
TEST(PlayerExit, KeysTypedBeforeASignalDoNotReachTheShell) {
    for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGTSTP}) {
        SCOPED_TRACE(strsignal(signal));
        PseudoTerminal pty(80, 50, false);
        Child child = startChild(pty, Ending::Key, false, true);
        pty.type("ls\r");
        // The keys are in the terminal's queue, unread.
        pollfd typed{pty.terminalFd(), POLLIN, 0};
        ASSERT_EQ(poll(&typed, 1, 2000), 1);
        kill(child.pid, signal);
        if (signal == SIGTSTP) {
            EXPECT_TRUE(waitForStop(child)) << "the child did not stop";
            kill(child.pid, SIGKILL);
        }
        child.waitForExit(5000);
        EXPECT_TRUE(pty.modes().c_lflag & ICANON) << "the modes were not put back";
        pollfd left{pty.terminalFd(), POLLIN, 0};
        EXPECT_EQ(poll(&left, 1, 20), 0) << "typed keys were left for the shell";
    }
}

}  // namespace
}  // namespace glyph::term
