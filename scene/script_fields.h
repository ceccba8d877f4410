// The scale of script reals, and the scanning of timeline rows: each scanner
// applies the row's pattern to one line; fields that do not parse come out 0.
#pragma once

#include <cstdint>

namespace glyph {

// Script reals are thousandths; the product with this float is stored as float.
constexpr float kThousandth = 0.001f;
float fromThousandths(float value);

constexpr int32_t kMaxNameLength = 63;

// The timeline block. "tl %d %d": the frame limit and the frame after which
// the fixed camera shows; "tc %d %f %f": a clipping row (after, near, far;
// reals in thousandths, unscaled here); "tf %d %d %d": a flash row (first,
// last, the 32-bit flag word, low bits as in "d").
struct TimelineFields {
    int32_t first = 0;
    int32_t second = 0;
    float nearDistance = 0.0f;
    float farDistance = 0.0f;
    uint32_t word = 0;
    // How many fields the pattern read.
    int32_t fieldsRead = 0;
};
TimelineFields scanTimelineLengthLine(const char* line);
TimelineFields scanClippingLine(const char* line);
TimelineFields scanFlashLine(const char* line);
// "to %d": whether the spinning overlay is drawn (0: off, otherwise on).
bool scanOverlayLine(const char* line);

}  // namespace glyph
