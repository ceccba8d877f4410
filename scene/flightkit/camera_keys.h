// The script's camera block from a camera's poses, one per key. The first rotation
// line gives the start orientation; every later one is the step from the
// orientation the player's camera will really have reached at the previous
// key (its float chain, after our rounding to thousandths) to the designed
// one, so rounding errors are corrected on the next key and never add up.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "geometry.h"
#include "math/matrix4.h"

namespace flightkit {

struct CameraLines {
    std::array<std::array<int32_t, 3>, 4> matrixRows{};   // "m": rotation rows, then the start position
    std::vector<std::array<int32_t, 3>> positions;        // "cp", one per key
    std::vector<std::array<int32_t, 4>> rotations;        // "cr": axis x, y, z, angle; one fewer than keys
    std::vector<glyph::Matrix4> expectedChain;             // the chain the player's camera will build
};

// World (y up) to the script's camera axes: (x, y, z) -> (x, -z, y).
Point toScriptAxes(Point world);

// Positions for every key, rotations for all but the last, which keeps the
// orientation of the key before it. Needs at least two keys.
CameraLines encodeCamera(const std::vector<KeyPose>& keys);

// Largest angle, in radians, between an axis of the view matrix (its
// columns 0 to 2) and the same axis of the designed basis.
double orientationError(const glyph::Matrix4& view, const Basis& designed);

}  // namespace flightkit
