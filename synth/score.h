// The composition: what the band plays on each sixteenth of the grid, and
// the cues off the grid that follow the flight's pictures.
#pragma once

#include <cstdint>

#include "synth/band.h"

namespace glyph::synth {

// Starts the notes of a step, counted from the grid's start.
void playStep(int32_t step, Band& band);

// Cues at exact samples, in order: the opening swell, the first full flash
// (frame 460) and the title (frame 6900). `cueSample(i)` is -1 past the last.
int32_t cueSample(int32_t index);
void playCue(int32_t index, Band& band);

}  // namespace glyph::synth
