// The picture in pixels through the terminal session over a
// pseudo-terminal whose window size gives 8 x 16-pixel cells: sent after
// the cells, not again while it is unchanged, again after the cells were
// all drawn again, refused where it would leave the cells (a sixel one
// reaching the last row), and gone with every restore.
#include <gtest/gtest.h>
#include <sys/ioctl.h>

#include <string>
#include <vector>

#include "platform/posix/terminal_session.h"
#include "pseudo_terminal.h"

namespace glyph::term {
namespace {

using testing::PseudoTerminal;

class PixelSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        winsize size{50, 80, 640, 800};
        ASSERT_EQ(ioctl(pty.terminalFd(), TIOCSWINSZ, &size), 0);
        session.start();
        buffer = session.createBuffer();
        ASSERT_NE(buffer, nullptr);
        session.activate(*buffer);
        pty.waitForQuiet();
        pty.takeNewOutput();
    }
    std::string shown() {
        pty.waitForQuiet(30);
        return pty.takeNewOutput();
    }

    PseudoTerminal pty{80, 50};
    TerminalSession session{pty.terminalFd(), pty.terminalFd()};
    ScreenBuffer* buffer = nullptr;
    std::vector<uint32_t> pixels = std::vector<uint32_t>(40 * 50, 0x00336699u);
};

TEST_F(PixelSessionTest, KittyPictureSentOnceReplacedAndDeletedOnRestore) {
    COORD cell{0, 0};
    ASSERT_TRUE(session.cellPixels(cell));
    EXPECT_EQ(cell.X, 8);
    EXPECT_EQ(cell.Y, 16);
    ASSERT_TRUE(session.writePixels(*buffer, PixelProtocol::Kitty, pixels.data(), COORD{40, 50}, COORD{2, 1},
                                    COORD{3, 4}));
    const std::string first = shown();
    EXPECT_NE(first.find("\x1b[2;3H\x1b_Ga=T,"), std::string::npos);

    ASSERT_TRUE(session.writePixels(*buffer, PixelProtocol::Kitty, pixels.data(), COORD{40, 50}, COORD{2, 1},
                                    COORD{3, 4}));
    EXPECT_EQ(shown(), "") << "an unchanged picture is not sent again";

    pixels[7] = 0x00FFFFFFu;
    ASSERT_TRUE(session.writePixels(*buffer, PixelProtocol::Kitty, pixels.data(), COORD{40, 50}, COORD{2, 1},
                                    COORD{3, 4}));
    EXPECT_NE(shown().find("\x1b_Ga=T,"), std::string::npos);

    // Taken again after a stop: every cell drawn again, the picture after them.
    session.resumed();
    session.followForeground();
    const std::string again = shown();
    const size_t clear = again.find("\x1b[2J");
    const size_t picture = again.find("\x1b_Ga=T,");
    ASSERT_NE(clear, std::string::npos);
    ASSERT_NE(picture, std::string::npos);
    EXPECT_LT(clear, picture);

    session.restore(false);
    const std::string restored = shown();
    const size_t deleted = restored.find("\x1b_Ga=d,d=I,i=1");
    ASSERT_NE(deleted, std::string::npos);
    EXPECT_LT(deleted, restored.find("\x1b[?1049l")) << "deleted while its screen is shown";
}

TEST_F(PixelSessionTest, SixelPictureKeepsOffTheLastRowAndIsClearedOnRestore) {
    // 50 rows of 16 pixels: a picture reaching row 49 (the last) is refused.
    const std::vector<uint32_t> tall(8 * 16 * 2, 0);
    EXPECT_FALSE(session.writePixels(*buffer, PixelProtocol::Sixel, tall.data(), COORD{8, 32}, COORD{0, 48},
                                     COORD{0, 0}));
    EXPECT_TRUE(session.writePixels(*buffer, PixelProtocol::Kitty, tall.data(), COORD{8, 32}, COORD{0, 48},
                                    COORD{0, 0}));
    EXPECT_FALSE(session.writePixels(*buffer, PixelProtocol::Kitty, tall.data(), COORD{8, 32}, COORD{0, 49},
                                     COORD{0, 0}));
    EXPECT_FALSE(session.writePixels(*buffer, PixelProtocol::Sixel, pixels.data(), COORD{40, 50}, COORD{0, 0},
                                     COORD{8, 0}))
        << "an offset is inside one cell";
    shown();

    ASSERT_TRUE(session.writePixels(*buffer, PixelProtocol::Sixel, pixels.data(), COORD{40, 50}, COORD{2, 1},
                                    COORD{3, 4}));
    const std::string first = shown();
    EXPECT_NE(first.find("\x1b[2;3H\x1bP"), std::string::npos);

    session.restore(false);
    const std::string restored = shown();
    const size_t cleared = restored.find("\x1b[2J");
    ASSERT_NE(cleared, std::string::npos);
    EXPECT_LT(cleared, restored.find("\x1b[?1049l"));
}

}  // namespace
}  // namespace glyph::term
