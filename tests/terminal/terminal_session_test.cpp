// The terminal session over a pseudo-terminal: input modes and their
// restore, waiting keys, the screen's life from the first frame to the
// restore, resizes, and the silence owed to an output that is no terminal.
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "emulated_terminal.h"
#include "platform/posix/terminal_session.h"
#include "pseudo_terminal.h"

namespace glyph::term {
namespace {

using testing::EmulatedTerminal;
using testing::PseudoTerminal;

std::vector<CHAR_INFO> frameOf(WORD attributes, int columns = 80, int rows = 50) {
    std::vector<CHAR_INFO> cells(static_cast<size_t>(columns) * rows);
    for (CHAR_INFO& c : cells) {
        c.Char.AsciiChar = static_cast<char>(220);
        c.Attributes = attributes;
    }
    return cells;
}

void present(TerminalSession& session, ScreenBuffer& buffer, const std::vector<CHAR_INFO>& cells) {
    SMALL_RECT region{0, 0, 79, 49};
    ASSERT_TRUE(session.writeCells(buffer, cells.data(), COORD{80, 50}, COORD{0, 0}, region));
    session.setCursor(buffer, false, 1);
}

bool waitForKey(const TerminalSession& session) {
    for (int i = 0; i < 200; ++i) {
        if (session.isKeyWaiting()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(TerminalSession, KeyModeWhileRunningAndTheOldModesAfter) {
    PseudoTerminal pty(80, 50);
    const termios before = pty.modes();
    ASSERT_TRUE(before.c_lflag & ICANON);
    {
        TerminalSession session(pty.terminalFd(), pty.terminalFd());
        session.start();
        const termios running = pty.modes();
        EXPECT_FALSE(running.c_lflag & ICANON);
        EXPECT_FALSE(running.c_lflag & ECHO);
        // Ctrl-C and Ctrl-\ arrive as keys; the suspend key stops the job.
        EXPECT_TRUE(running.c_lflag & ISIG);
        EXPECT_EQ(running.c_cc[VINTR], _POSIX_VDISABLE);
        EXPECT_EQ(running.c_cc[VQUIT], _POSIX_VDISABLE);
        EXPECT_EQ(running.c_cc[VSUSP], before.c_cc[VSUSP]);
        EXPECT_EQ(running.c_cc[VMIN], 1);
        EXPECT_EQ(running.c_cc[VTIME], 0);
        session.restore(true);
        const termios after = pty.modes();
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_cc[VMIN], before.c_cc[VMIN]);
    }
}

TEST(TerminalSession, WaitingKeyIsSeenButNotTaken) {
    PseudoTerminal pty(80, 50);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    EXPECT_FALSE(session.isKeyWaiting());
    for (const char* key : {"q", "\x03", "\x1c", "\x1b"}) {
        SCOPED_TRACE(static_cast<int>(key[0]));
        pty.type(key);
        ASSERT_TRUE(waitForKey(session));
        EXPECT_TRUE(session.isKeyWaiting()) << "asking again must not take the key";
        char byte = 0;
        ASSERT_EQ(read(pty.terminalFd(), &byte, 1), 1);
        EXPECT_EQ(byte, key[0]);
        EXPECT_FALSE(session.isKeyWaiting());
    }
    session.restore(false);
}

// The key that ended the flight is dropped when the modes go back, so it
// does not reach the shell.
TEST(TerminalSession, RestoreAtExitDropsTheEndingKey) {
    PseudoTerminal pty(80, 50);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    pty.type("x");
    ASSERT_TRUE(waitForKey(session));
    session.restore(true);
    pollfd input{pty.terminalFd(), POLLIN, 0};
    EXPECT_EQ(poll(&input, 1, 20), 0);
}

TEST(TerminalSession, ScreenFromFirstFrameToRestore) {
    PseudoTerminal pty(80, 50);
    EmulatedTerminal screen(80, 50);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    ScreenBuffer* buffer = session.createBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(session.findBuffer(buffer), buffer);
    EXPECT_EQ(session.findBuffer(&screen), nullptr);

    session.activate(*buffer);
    ASSERT_TRUE(session.resizeBuffer(*buffer, 80, 50));
    session.setTitle("Glyph \x07title\x1b");
    session.sendWindowCommand(3);
    const auto blue = frameOf(0x99);
    present(session, *buffer, blue);
    pty.waitForQuiet();
    screen.feed(pty.takeNewOutput());
    EXPECT_TRUE(screen.isAlternateScreen());
    EXPECT_FALSE(screen.isCursorVisible());
    EXPECT_EQ(screen.title(), "Glyph \u2022title\u2190") << "control bytes in a title show as glyphs";
    for (int y = 0; y < 50; y += 7) {
        for (int x = 0; x < 80; x += 9) {
            const auto cell = screen.cell(x, y);
            EXPECT_EQ(uint32_t(cell.glyph), 0x2584u);
            EXPECT_EQ(cell.foreground, 12);
            EXPECT_EQ(cell.background, 12);
        }
    }

    // The same frame and the same hidden cursor again: not one byte.
    present(session, *buffer, blue);
    pty.waitForQuiet();
    EXPECT_EQ(pty.takeNewOutput(), "");

    session.restore(true);
    pty.waitForQuiet();
    screen.feed(pty.takeNewOutput());
    EXPECT_FALSE(screen.isAlternateScreen());
    EXPECT_TRUE(screen.isCursorVisible());
    EXPECT_EQ(screen.cell(0, 0).glyph, 0u) << "the main screen is as it was";

    // Nothing more reaches the terminal once it is restored.
    present(session, *buffer, frameOf(0x44));
    pty.waitForQuiet();
    EXPECT_EQ(pty.takeNewOutput(), "");
}

// From the moment the picture's screen is entered, before any frame, the
// cursor is hidden; the maximise request is taken back with the restore.
TEST(TerminalSession, CursorHiddenAtOnceAndMaximiseUndone) {
    PseudoTerminal pty(80, 50);
    EmulatedTerminal screen(80, 50);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    ScreenBuffer* buffer = session.createBuffer();
    ASSERT_NE(buffer, nullptr);
    session.activate(*buffer);
    pty.waitForQuiet();
    screen.feed(pty.takeNewOutput());
    EXPECT_TRUE(screen.isAlternateScreen());
    EXPECT_FALSE(screen.isCursorVisible());

    session.sendWindowCommand(3);
    pty.waitForQuiet();
    EXPECT_EQ(pty.takeNewOutput(), "\x1b[9;1t");

    session.restore(true);
    pty.waitForQuiet();
    const std::string restored = pty.takeNewOutput();
    EXPECT_NE(restored.find("\x1b[9;0t"), std::string::npos) << "the window stays maximised";
    screen.feed(restored);
    EXPECT_FALSE(screen.isAlternateScreen());
    EXPECT_TRUE(screen.isCursorVisible());

    session.restore(true);
    pty.waitForQuiet();
    EXPECT_EQ(pty.takeNewOutput(), "") << "a second restore repeats itself";
}

// Cells written to a buffer that is not shown reach the terminal only when
// that buffer is made active, and then all of them.
TEST(TerminalSession, InactiveBufferShowsWhenActivated) {
    PseudoTerminal pty(80, 50);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    ScreenBuffer* shown = session.createBuffer();
    ScreenBuffer* hidden = session.createBuffer();
    ASSERT_TRUE(session.resizeBuffer(*shown, 80, 50));
    ASSERT_TRUE(session.resizeBuffer(*hidden, 80, 50));
    session.activate(*shown);
    present(session, *shown, frameOf(0x99));
    pty.waitForQuiet();
    EmulatedTerminal screen(80, 50);
    screen.feed(pty.takeNewOutput());

    present(session, *hidden, frameOf(0xC4));
    pty.waitForQuiet();
    EXPECT_EQ(pty.takeNewOutput(), "");

    session.activate(*hidden);
    pty.waitForQuiet();
    screen.feed(pty.takeNewOutput());
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(screen.cell(x, y).foreground, 1) << x << "," << y;
            ASSERT_EQ(screen.cell(x, y).background, 9) << x << "," << y;
        }
    }
    session.restore(false);
}

TEST(TerminalSession, ResizeRepaintsClippedToTheNewSize) {
    PseudoTerminal pty(80, 50);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    ScreenBuffer* buffer = session.createBuffer();
    ASSERT_TRUE(session.resizeBuffer(*buffer, 80, 50));
    session.activate(*buffer);
    present(session, *buffer, frameOf(0x99));
    pty.waitForQuiet();
    pty.takeNewOutput();

    pty.setSize(60, 20);
    session.terminalResized();
    const auto green = frameOf(0xA2);
    present(session, *buffer, green);
    pty.waitForQuiet();
    EmulatedTerminal screen(60, 20);
    screen.feed(pty.takeNewOutput());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 60; ++x) {
            ASSERT_EQ(uint32_t(screen.cell(x, y).glyph), 0x2584u) << x << "," << y;
            ASSERT_EQ(screen.cell(x, y).background, 10) << x << "," << y;
        }
    }
    EXPECT_EQ(screen.scrolledLines(), 0);
    session.restore(false);
}

// The colour form and true-colour cells reach the terminal as soon as they
// are set or written, and the buffer info gives the terminal's size as it
// is now, even before a resize notice.
TEST(TerminalSession, ColourFormTrueColourCellsAndTheWindowSize) {
    PseudoTerminal pty(90, 52);
    TerminalSession session(pty.terminalFd(), pty.terminalFd());
    session.start();
    ScreenBuffer* buffer = session.createBuffer();
    ASSERT_TRUE(session.resizeBuffer(*buffer, 80, 50));
    session.activate(*buffer);
    present(session, *buffer, frameOf(0x1E));
    session.setColorForm(TerminalColorForm::ConsolePalette);
    const std::vector<TrueColorCell> block(4, TrueColorCell{0xFF8000, 0x0080FF});
    SMALL_RECT region{78, 48, 81, 51};
    ASSERT_TRUE(session.writeTrueColorCells(*buffer, block.data(), COORD{2, 2}, COORD{0, 0}, region));
    EXPECT_EQ(region.Right, 79);
    EXPECT_EQ(region.Bottom, 49);
    pty.waitForQuiet();
    EmulatedTerminal screen(90, 52);
    screen.feed(pty.takeNewOutput());
    EXPECT_EQ(screen.cell(0, 0).foregroundRgb, 0xFFFF00u);
    EXPECT_EQ(screen.cell(0, 0).backgroundRgb, 0x000080u);
    EXPECT_EQ(screen.cell(79, 49).foregroundRgb, 0xFF8000u);
    EXPECT_EQ(screen.cell(79, 49).backgroundRgb, 0x0080FFu);
    EXPECT_EQ(screen.cell(77, 49).foregroundRgb, 0xFFFF00u);

    struct Sizes {
        int columns;
        int rows;
    };
    for (const Sizes terminal : {Sizes{90, 52}, Sizes{60, 20}}) {
        pty.setSize(terminal.columns, terminal.rows);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        session.bufferInfo(*buffer, info);
        EXPECT_EQ(info.dwSize.X, 80);
        EXPECT_EQ(info.dwSize.Y, 50);
        EXPECT_EQ(info.srWindow.Left, 0);
        EXPECT_EQ(info.srWindow.Top, 0);
        EXPECT_EQ(info.srWindow.Right, terminal.columns - 1);
        EXPECT_EQ(info.srWindow.Bottom, terminal.rows - 1);
        EXPECT_EQ(info.dwMaximumWindowSize.X, terminal.columns);
        EXPECT_EQ(info.dwMaximumWindowSize.Y, terminal.rows);
    }
    session.restore(false);
}

// Standard output redirected to a file or pipe: the picture is not written
// there (no escape sequences in someone's file), and the calls still work.
// Standard input that is no terminal never has a key waiting.
TEST(TerminalSession, NoTerminalMeansNoBytesAndNoKeys) {
    int output[2];
    int input[2];
    ASSERT_EQ(pipe(output), 0);
    ASSERT_EQ(pipe(input), 0);
    {
        TerminalSession session(input[0], output[1]);
        session.start();
        EXPECT_FALSE(session.isOutputTerminal());
        ScreenBuffer* buffer = session.createBuffer();
        ASSERT_NE(buffer, nullptr);
        session.activate(*buffer);
        ASSERT_TRUE(session.resizeBuffer(*buffer, 80, 50));
        session.setTitle("title");
        session.sendWindowCommand(3);
        present(session, *buffer, frameOf(0x99));
        EXPECT_EQ(buffer->cells()[0].Attributes, 0x99);
        ASSERT_EQ(write(input[1], "k", 1), 1);
        EXPECT_FALSE(session.isKeyWaiting());
        session.restore(true);
    }
    close(output[1]);
    char byte;
    EXPECT_EQ(read(output[0], &byte, 1), 0) << "bytes reached a non-terminal output";
    for (int fd : {output[0], input[0], input[1]}) close(fd);
}

}  // namespace
}  // namespace glyph::term
