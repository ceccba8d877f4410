// The console, window and terminal colour calls at their edges: handles that
// did not come from CreateConsoleScreenBuffer, missing or malformed
// arguments, and the window found only by the console's class or its title. The calls start the
// process's terminal session, so they run in a child process whose standard
// input and output are a pseudo-terminal of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "pseudo_terminal.h"

namespace {

// Has the same bits as the Windows INVALID_HANDLE_VALUE, which CreateConsoleScreenBuffer returns
// when it fails.
const HANDLE kInvalidHandle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(-1));

// Each check as one line "name: outcome"; the outcomes the console's own
// calls would give are written in the expectation below.
std::string runChecks() {
    // Holds one line per check in call order, so a mismatch against the expected text points
    // straight at the check that differs.
    std::string out;
    auto note = [&out](const char* name, bool outcome) {
        out += name;
        out += outcome ? ": yes\n" : ": no\n";
    };
    // The address of a local int serves as a handle that CreateConsoleScreenBuffer never returned.
    int notABuffer = 0;
    // Asks for a buffer with a flag other than CONSOLE_TEXTMODE_BUFFER, which the expectation says
    // is refused.
    note("graphics buffer refused",
         CreateConsoleScreenBuffer(GENERIC_WRITE, 0, nullptr, 2, nullptr) == kInvalidHandle);
    // Every later call works on this buffer, and their order matters: the buffer-info check reads
    // back the size set by the first size call.
    HANDLE console = CreateConsoleScreenBuffer(GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    note("text buffer created", console != kInvalidHandle && console != nullptr);
    note("activate foreign handle", SetConsoleActiveScreenBuffer(&notABuffer) != FALSE);
    note("activate null", SetConsoleActiveScreenBuffer(nullptr) != FALSE);
    // Activated only after the foreign and null attempts were refused, so those refusals cannot
    // have changed the active buffer.
    note("activate buffer", SetConsoleActiveScreenBuffer(console) != FALSE);
    note("size 80 x 50", SetConsoleScreenBufferSize(console, COORD{80, 50}) != FALSE);
    // A zero width is refused, and the earlier 80 x 50 stays in place for the buffer-info check
    // below.
    note("size 0 x 50", SetConsoleScreenBufferSize(console, COORD{0, 50}) != FALSE);
    note("size of foreign handle", SetConsoleScreenBufferSize(&notABuffer, COORD{80, 50}) != FALSE);
    note("mode 0", SetConsoleMode(console, 0) != FALSE);
    note("mode of foreign handle", SetConsoleMode(&notABuffer, 0) != FALSE);
    // The window lookups below find the console by this title, so this call has to come before
    // them.
    note("title", SetConsoleTitleA("Title") != FALSE);
    note("null title", SetConsoleTitleA(nullptr) != FALSE);

    // Four cells make a 2 x 2 source read from its corner (0, 0) into the region covering columns
    // 0-1 and rows 0-1.
    CHAR_INFO cells[4] = {};
    SMALL_RECT region{0, 0, 1, 1};
    note("write", WriteConsoleOutputA(console, cells, COORD{2, 2}, COORD{0, 0}, &region) != FALSE);
    note("write without region", WriteConsoleOutputA(console, cells, COORD{2, 2}, COORD{0, 0}, nullptr) != FALSE);
    note("write without cells", WriteConsoleOutputA(console, nullptr, COORD{2, 2}, COORD{0, 0}, &region) != FALSE);
    note("write to foreign handle",
         WriteConsoleOutputA(&notABuffer, cells, COORD{2, 2}, COORD{0, 0}, &region) != FALSE);

    const TrueColorCell trueCells[4] = {};
    // The region is set again because WriteConsoleOutputA takes it as in-out and may write back
    // the rectangle it actually wrote.
    region = SMALL_RECT{0, 0, 1, 1};
    note("true-colour write", WriteConsoleOutputTrueColor(console, trueCells, COORD{2, 2}, COORD{0, 0}, &region) != FALSE);
    note("true-colour write without region",
         WriteConsoleOutputTrueColor(console, trueCells, COORD{2, 2}, COORD{0, 0}, nullptr) != FALSE);
    note("true-colour write to foreign handle",
         WriteConsoleOutputTrueColor(&notABuffer, trueCells, COORD{2, 2}, COORD{0, 0}, &region) != FALSE);
    note("palette colour form", SetTerminalColorForm(TerminalColorForm::ConsolePalette) != FALSE);
    // An integer cast into the enum with no form the call accepts, which the expectation says is
    // refused.
    note("unknown colour form", SetTerminalColorForm(static_cast<TerminalColorForm>(7)) != FALSE);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Passes only if the call succeeds and also reports the 80 x 50 size set earlier.
    note("buffer info", GetConsoleScreenBufferInfo(console, &info) != FALSE && info.dwSize.X == 80 &&
                            info.dwSize.Y == 50);
    note("buffer info of foreign handle", GetConsoleScreenBufferInfo(&notABuffer, &info) != FALSE);
    note("buffer info without info", GetConsoleScreenBufferInfo(console, nullptr) != FALSE);

    // CONSOLE_CURSOR_INFO is {size, visible}. The expectation accepts a size of 1 while hidden and
    // refuses 0 and 101.
    const CONSOLE_CURSOR_INFO hidden{1, FALSE};
    const CONSOLE_CURSOR_INFO sizeZero{0, FALSE};
    const CONSOLE_CURSOR_INFO sizeTooLarge{101, TRUE};
    note("cursor hidden", SetConsoleCursorInfo(console, &hidden) != FALSE);
    note("cursor size 0", SetConsoleCursorInfo(console, &sizeZero) != FALSE);
    note("cursor size 101", SetConsoleCursorInfo(console, &sizeTooLarge) != FALSE);
    note("cursor without info", SetConsoleCursorInfo(console, nullptr) != FALSE);

    // The console's window is found by the title set earlier, and looking it up by class alone
    // must give the same window.
    HWND window = FindWindowA(nullptr, "Title");
    note("window by title", window != nullptr);
    note("window by class", FindWindowA("ConsoleWindowClass", nullptr) == window);
    note("window by other title", FindWindowA(nullptr, "Other") != nullptr);
    // A matching title with a different class finds nothing, so a lookup must match both title and
    // class.
    note("window by other class", FindWindowA("Notepad", "Title") != nullptr);
    note("maximise", ShowWindow(window, SW_SHOWMAXIMIZED) != FALSE);
    note("show no window", ShowWindow(nullptr, SW_SHOWMAXIMIZED) != FALSE);
    // Nothing is ever typed onto the child's pseudo-terminal, so no key is waiting.
    note("no key before one is typed", _kbhit() == 0);
    return out;
}

TEST(ConsoleCalls, EdgesGiveTheConsoleOutcomes) {
    glyph::testing::PseudoTerminal pty(80, 50, false);
    // The report travels through this pipe because the child's standard output is the
    // pseudo-terminal, which carries the console's own bytes.
    int results[2];
    ASSERT_EQ(pipe(results), 0);
    // Flushed before fork so text still in the buffers is not written twice, once by each process.
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    // The child's standard input and output become the terminal side before any console call
    // starts the terminal session.
    if (child == 0) {
        pty.closeControllerInChild();
        dup2(pty.terminalFd(), STDIN_FILENO);
        dup2(pty.terminalFd(), STDOUT_FILENO);
        const std::string out = runChecks();
        // The child exits with 1 when the report went out short. _exit skips the stdio buffers the
        // child inherited, so they are not flushed a second time.
        const bool sent = write(results[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(sent ? 0 : 1);
    }
    pty.closeTerminalSide();
    pty.startReading();
    // The parent closes its copy of the write end; otherwise read would never see end-of-file once
    // the child is done.
    close(results[1]);
    std::string got;
    char chunk[512];
    // Reads until end-of-file, which comes when the child exits and its write end closes.
    for (ssize_t n; (n = read(results[0], chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<size_t>(n));
    close(results[0]);
    int status = 0;
    // Reaps the child, so its exit status can confirm the whole report was sent.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Lists the outcomes in the order runChecks makes its calls.
    EXPECT_EQ(got,
              "graphics buffer refused: yes\n"
              "text buffer created: yes\n"
              "activate foreign handle: no\n"
              "activate null: no\n"
              "activate buffer: yes\n"
              "size 80 x 50: yes\n"
              "size 0 x 50: no\n"
              "size of foreign handle: no\n"
              "mode 0: yes\n"
              "mode of foreign handle: no\n"
              "title: yes\n"
              "null title: no\n"
              "write: yes\n"
              "write without region: no\n"
              "write without cells: no\n"
              "write to foreign handle: no\n"
              "true-colour write: yes\n"
              "true-colour write without region: no\n"
              "true-colour write to foreign handle: no\n"
              "palette colour form: yes\n"
              "unknown colour form: no\n"
              "buffer info: yes\n"
              "buffer info of foreign handle: no\n"
              "buffer info without info: no\n"
              "cursor hidden: yes\n"
              "cursor size 0: no\n"
              "cursor size 101: no\n"
              "cursor without info: no\n"
              "window by title: yes\n"
              "window by class: yes\n"
              "window by other title: no\n"
              "window by other class: no\n"
              "maximise: yes\n"
              "show no window: no\n"
              "no key before one is typed: yes\n");
}

}  // namespace
