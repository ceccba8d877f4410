// The flight's timeline by frame number: clipping distances and white
// flashes. Every value follows from the frame number and the lens alone, so
// any frame can be rendered without replaying the ones before it.
#pragma once

#include <cstdint>

namespace glyph {

struct ClippingDistances {
    float nearPlane;
    float farPlane;
};

// Sets the distances of every schedule row whose threshold the frame number
// exceeds, in order; rows not reached leave the values as they are.
void applyClippingSchedule(int32_t frameNumber, float& nearPlane, float& farPlane);

// The distances in force on a frame: the lens's, then every row reached.
// Rows are absolute and in increasing order, so this equals applying the
// schedule on every frame from the first, as the flight reaches them.
ClippingDistances clippingDistancesOf(int32_t frameNumber, float lensNear, float lensFar);

// The flag bits ORed into every pixel on this frame; 0 when none.
uint32_t flashValue(int32_t frameNumber);

}  // namespace glyph
