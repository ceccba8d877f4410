// Oscillator waveforms over a 32-bit phase (a full cycle is 2^32). The saw
// is band-limited at its jump (a polynomial step correction), so high notes
// do not alias into a hiss of false tones.
#pragma once

#include <cstdint>

#include "synth/fixed_point.h"

namespace glyph::synth {

constexpr int32_t sawOf(uint32_t phase, uint32_t increment) {
    int32_t value = static_cast<int32_t>(phase >> 16) - 32768;
    if (increment == 0) return value;
    if (phase < increment) {
        const int32_t x = static_cast<int32_t>((static_cast<uint64_t>(phase) << 15) / increment);
        value -= x + x - ((x * x) >> 15) - 32768;
    } else if (phase > 0xFFFFFFFFu - increment) {
        const uint64_t toWrap = (uint64_t{1} << 32) - phase;
        const int32_t x = -static_cast<int32_t>((toWrap << 15) / increment);
        value -= ((x * x) >> 15) + x + x + 32768;
    }
    return value;
}

// A pulse of the given width (a fraction of the cycle, 2^32 is all of it)
// as the difference of two band-limited saws.
constexpr int32_t pulseOf(uint32_t phase, uint32_t increment, uint32_t width) {
    return (sawOf(phase, increment) - sawOf(phase + width, increment)) / 2;
}

// A triangle; its harmonics fall fast enough to need no correction.
constexpr int32_t triangleOf(uint32_t phase) {
    const int32_t ramp = static_cast<int32_t>(phase >> 15);  // 0..131071
    return ramp < 65536 ? ramp - 32768 : 98303 - ramp;
}

}  // namespace glyph::synth
