// Cells of real flight frames at the fill size of a 200 x 110 terminal, as
// the player's picture builder makes them for both dither phases.
#pragma once

#include <cstdint>
#include <vector>

#include "flight_frames.h"

namespace glyph::bench {

constexpr int32_t kFillColumns = 200;
constexpr int32_t kFillRows = 110;

// Frames in increasing order, each as columns x rows cells of the fill
// picture with its black surround.
std::vector<PresentedFrame> renderFillFrames(const std::vector<int32_t>& frameNumbers);

}  // namespace glyph::bench
