// Cells of real flight frames for the benchmarks: the embedded scene's
// frames rendered as the player's loop renders them, and the cells both
// dither phases would present.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"

namespace glyph::bench {

struct PresentedFrame {
    std::vector<CHAR_INFO> odd;
    std::vector<CHAR_INFO> even;
    std::vector<TrueColorCell> trueColor;  // fill frames only: the 24-bit picture
};

// Frames in increasing order, all before the music starts (no audio calls).
std::vector<PresentedFrame> renderFlightFrames(const std::vector<int32_t>& frameNumbers);

}  // namespace glyph::bench
