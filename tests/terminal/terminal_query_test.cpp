// The start-up question to the terminal over a pseudo-terminal, with the
// test as the terminal: one that answers at once, one that answers too
// late and one that never answers. The question never waits much past its
// time, an answer never turns into keys (however late it comes), and a key
// typed meanwhile stays a key. The calls start the process's terminal
// session, so each case runs in a child process on a terminal of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/console_api.h"
#include "platform/terminal_pixels.h"
#include "pseudo_terminal.h"

namespace {

// What the child saw, one line per fact.
std::string askAndReadKeys() {
    TerminalGraphicsInfo info{};
    const DWORD before = GetTickCount();
    const BOOL answered =
        QueryTerminalGraphics(TERMINAL_ASK_GRAPHICS | TERMINAL_ASK_CELL_SIZE | TERMINAL_ASK_VERSION, &info);
    const DWORD took = GetTickCount() - before;
    std::string out;
    out += "answered: " + std::string(answered ? "yes" : "no") + "\n";
    out += "in time: " + std::string(took < 400 ? "yes" : "no") + "\n";
    out += "sixel: " + std::string(info.sixel ? "yes" : "no") + "\n";
    out += "kitty: " + std::string(info.kitty ? "yes" : "no") + "\n";
    out += "registers: " + std::to_string(info.colorRegisters) + "\n";
    out += "cell: " + std::to_string(info.cellPixels.X) + " x " + std::to_string(info.cellPixels.Y) + "\n";
    out += "version: " + std::string(info.version) + "\n";
    HANDLE console = CreateConsoleScreenBuffer(GENERIC_WRITE, 0, nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
    COORD cell{0, 0};
    const bool known = GetConsoleCellPixels(console, &cell) != FALSE;
    out += "cell of the console: " + (known ? std::to_string(cell.X) + " x " + std::to_string(cell.Y) : "none") + "\n";
    // Whatever the terminal sends in the next moments, late answers included.
    Sleep(700);
    std::string keys;
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) break;
        if (record.EventType == KEY_EVENT) keys += record.Event.KeyEvent.uChar.AsciiChar;
    }
    out += "keys: " + keys + "\n";
    return out;
}

enum class Terminal { AnswersAtOnce, AnswersLate, NeverAnswers };

const std::string kAnswers =
    "\x1b_Gi=7031;OK\x1b\\"     // kitty graphics
    "\x1b[?1;0;256S"            // colour registers
    "\x1b[6;18;9t"              // the cell: 18 high, 9 wide
    "\x1b[4;900;720t"           // the text area
    "\x1bP>|XTerm(379)\x1b\\"   // the version
    "\x1b[?63;1;4;22c";         // primary attributes, sixels among them

std::string runAgainst(Terminal terminal) {
    glyph::testing::PseudoTerminal pty(80, 50, false);
    int results[2];
    EXPECT_EQ(pipe(results), 0);
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        pty.closeControllerInChild();
        dup2(pty.terminalFd(), STDIN_FILENO);
        dup2(pty.terminalFd(), STDOUT_FILENO);
        const std::string out = askAndReadKeys();
        const bool sent = write(results[1], out.data(), out.size()) == static_cast<ssize_t>(out.size());
        _exit(sent ? 0 : 1);
    }
    pty.closeTerminalSide();
    pty.startReading();
    close(results[1]);
    // The question ends with the primary attributes.
    EXPECT_TRUE(pty.waitForText("\x1b[c", 1));
    switch (terminal) {
        case Terminal::AnswersAtOnce:
            // A key typed between two answers.
            pty.type(kAnswers.substr(0, kAnswers.find("\x1b[?1;")) + "x" +
                     kAnswers.substr(kAnswers.find("\x1b[?1;")));
            break;
        case Terminal::AnswersLate:
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            pty.type(kAnswers);
            break;
        case Terminal::NeverAnswers:
            break;
    }
    std::string got;
    char chunk[512];
    for (ssize_t n; (n = read(results[0], chunk, sizeof chunk)) > 0;) got.append(chunk, static_cast<size_t>(n));
    close(results[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return got;
}

TEST(TerminalQuery, AnswersAreTakenAndKeysStayKeys) {
    EXPECT_EQ(runAgainst(Terminal::AnswersAtOnce),
              "answered: yes\n"
              "in time: yes\n"
              "sixel: yes\n"
              "kitty: yes\n"
              "registers: 256\n"
              "cell: 9 x 18\n"
              "version: XTerm(379)\n"
              "cell of the console: 9 x 18\n"
              "keys: x\n");
}

TEST(TerminalQuery, LateAndMissingAnswersCostTheirTimeAndNoKeys) {
    const std::string nothing =
        "answered: no\n"
        "in time: yes\n"
        "sixel: no\n"
        "kitty: no\n"
        "registers: 0\n"
        "cell: 0 x 0\n"
        "version: \n"
        "cell of the console: none\n"
        "keys: \n";
    EXPECT_EQ(runAgainst(Terminal::AnswersLate), nothing);
    EXPECT_EQ(runAgainst(Terminal::NeverAnswers), nothing);
}

}  // namespace
