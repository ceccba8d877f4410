// The flight's timeline by frame number: clipping distances, white flashes,
// the frame after which the fixed camera shows and the frame that ends the
// flight. A scene carries its own; without a timeline block in its script it
// holds the embedded flight's tables. Every value follows from the timeline,
// the frame number and the lens alone, so any frame can be rendered without
// replaying the ones before it.
#pragma once

#include <cstdint>
#include <vector>

namespace glyph {

struct ClippingDistances {
    float nearPlane;
    float farPlane;
};

struct ClippingRow {
    int32_t after;       // applies when the frame number is greater than this
    float nearDistance;  // < 0: leave unchanged
    float farDistance;
};

struct FlashRow {
    int32_t first;
    int32_t last;  // inclusive
    uint32_t value;
};

struct Timeline {
    // The loop ends at the first frame number at or beyond this one.
    int32_t frameLimit = 0;
    // Frames above this show the fixed matrix of the script's "m" lines.
    int32_t fixedCameraAfter = 0;
    // Absolute rows in increasing order of their frame.
    std::vector<ClippingRow> clipping;
    // The first row that holds a frame gives its flash.
    std::vector<FlashRow> flashes;
    // The three spinning triangles belong to the embedded flight; a script
    // may switch them off.
    bool showOverlay = true;

    // The embedded flight's timeline: 7000 keys at 25 frames per second.
    static Timeline embedded();
};

// Sets the distances of every schedule row whose threshold the frame number
// exceeds, in order; rows not reached leave the values as they are.
void applyClippingSchedule(const Timeline& timeline, int32_t frameNumber, float& nearPlane, float& farPlane);

// The distances in force on a frame: the lens's, then every row reached.
// Rows are absolute and in increasing order, so this equals applying the
// schedule on every frame from the first, as the flight reaches them.
ClippingDistances clippingDistancesOf(const Timeline& timeline, int32_t frameNumber, float lensNear, float lensFar);

// The flag bits ORed into every pixel on this frame; 0 when none.
uint32_t flashValue(const Timeline& timeline, int32_t frameNumber);

}  // namespace glyph
