// The raw frame file: the numbers behind one frame for checkers outside this
// program. Little-endian, in this order and nothing else:
//   8000 x uint32  frame (80 x 100, row-major)
//   4000 x uint16  attribute words of the cells of an odd-phase present
//   4000 x uint16  attribute words of the cells of an even-phase present
//   with hires:  width x height x uint32 colour buffer, then the same of the
//                depth buffer (320 x 400 at the player's supersampling).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/render/flight_session.h"

namespace glyph::tools {

constexpr size_t kRawFrameBytes = 8000 * 4;
constexpr size_t kRawAttributeBytes = 4000 * 2;
constexpr size_t kRawBaseBytes = kRawFrameBytes + 2 * kRawAttributeBytes;

// With hires, the capture must hold the buffers.
std::vector<uint8_t> encodeRaw(const FrameCapture& capture, bool withHires);

}  // namespace glyph::tools
