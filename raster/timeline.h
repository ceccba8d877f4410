// The flight's timeline by frame number: clipping distances and white flashes.
#pragma once

#include <cstdint>

namespace glyph {

// Sets the distances of every schedule row whose threshold the frame number
// exceeds, in order; rows not reached leave the values as they are.
void applyClippingSchedule(int32_t frameNumber, float& nearPlane, float& farPlane);

// The flag bits ORed into every pixel on this frame; 0 when none.
uint32_t flashValue(int32_t frameNumber);

// Music may start from the first frame after this one.
constexpr int32_t kMusicStartsAfterFrame = 410;

}  // namespace glyph
