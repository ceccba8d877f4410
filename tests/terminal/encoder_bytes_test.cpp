// Byte economy of the terminal encoder: what a frame costs against what it
// changes. The cells come from the presenter itself, both dither phases of
// a picture shaped like a flight frame (sky, ground, overlay triangles).
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "console/presenter.h"
#include "console/console_setup.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::term {
namespace {

using Cells = std::vector<CHAR_INFO>;

// A picture and the player's attribute tables, as a present sees them.
struct Framed {
    PackedColor frame[kFramePixels] = {};
    AttributeTables tables = buildAttributeTables();
};

// Sky in the cleared blue over most of the picture, a band of ground whose
// colours sit between the two intensity rules (so the dither flips them),
// and grey and white shapes in the upper-left corner.
void paintTypicalFrame(Framed& r) {
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            PackedColor c = 0x000000FF;
            if (y >= 88) c = (x / 10) % 2 ? 0x00C08040 : 0x00806040;
            if (x >= 4 && x < 16 && y >= 6 && y < 20) c = (x + y) % 3 ? 0x00FFFFFF : 0x007F7F7F;
            r.frame[y * kFrameWidth + x] = c;
        }
    }
}

Cells cellsOf(const Framed& r, bool oddPhase) {
    Cells cells(kConsoleCells);
    buildCells(r.frame, r.tables, oddPhase, cells.data());
    return cells;
}

class EncoderBytes : public ::testing::Test {
protected:
    void SetUp() override {
        encoder.setBufferSize(kConsoleColumns, kConsoleRows);
        encoder.setTerminalSize(kConsoleColumns, kConsoleRows);
        paintTypicalFrame(*renderer);
    }
    size_t bytesFor(const Cells& cells) { return encoder.encode(cells.data()).size(); }

    std::unique_ptr<Framed> renderer = std::make_unique<Framed>();
    TerminalEncoder encoder;
};

TEST_F(EncoderBytes, UnchangedFrameWritesNothing) {
    const Cells odd = cellsOf(*renderer, true);
    EXPECT_GT(bytesFor(odd), 0u);
    EXPECT_EQ(bytesFor(odd), 0u);
}

TEST_F(EncoderBytes, DitherFlipCostsFarLessThanARepaint) {
    const Cells odd = cellsOf(*renderer, true);
    const Cells even = cellsOf(*renderer, false);
    const size_t repaint = bytesFor(odd);
    const size_t flip = bytesFor(even);
    const size_t flipBack = bytesFor(odd);
    EXPECT_GT(flip, 0u);
    EXPECT_LT(flip * 4, repaint);
    EXPECT_LT(flipBack * 4, repaint);
}

// One changed cell: a move, a colour setting and a glyph inside the update
// bracket; a second present of it writes nothing.
TEST_F(EncoderBytes, OneChangedCellCostsOneMoveOneColourOneGlyph) {
    Cells cells = cellsOf(*renderer, true);
    bytesFor(cells);
    cells[30 * kConsoleColumns + 41].Attributes ^= 0x77;
    const size_t oneCell = bytesFor(cells);
    EXPECT_GT(oneCell, 0u);
    EXPECT_LE(oneCell, 40u);
    EXPECT_EQ(bytesFor(cells), 0u);
}

// A picture of one colour is one colour setting, one move per row at most
// and three bytes per cell.
TEST_F(EncoderBytes, RepaintOfOneColourSetsItOnce) {
    for (PackedColor& p : renderer->frame) p = 0x000000FF;
    const size_t repaint = bytesFor(cellsOf(*renderer, true));
    EXPECT_LE(repaint, static_cast<size_t>(kConsoleCells * 3 + kConsoleRows * 8 + 64));
}

}  // namespace
}  // namespace glyph::term
