// The filters: a state-variable filter (low, band and high pass at once, with
// resonance) and a one-pole low pass for gentle smoothing.
#pragma once

#include <cstdint>

#include "synth/fixed_point.h"

namespace glyph::synth {

// Above this frequency coefficient (0.8) the state-variable filter turns
// unstable at the damping used here; it is a cutoff of about 5.6 kHz.
inline constexpr int32_t kMaxCutoff = 52428;

// The state-variable filter's frequency coefficient (Q16) of a cutoff in
// hertz: 2 pi f / rate, kept below kMaxCutoff.
constexpr int32_t cutoffCoefficient(int32_t hertz) {
    const int64_t f = static_cast<int64_t>(hertz < 10 ? 10 : hertz) * 411775 / kSampleRate;
    return static_cast<int32_t>(f > kMaxCutoff ? kMaxCutoff : f);
}

class StateVariableFilter {
public:
    // `cutoff` from cutoffCoefficient; `damping` Q16, 2.0 gentle, 0.3 ringing.
    void process(int32_t input, int32_t cutoff, int32_t damping) {
        low_ += mulQ16(band_, cutoff);
        high_ = input - low_ - mulQ16(band_, damping);
        band_ += mulQ16(high_, cutoff);
        // A bound on the state keeps a ringing filter from growing out of
        // range; music never gets near it.
        low_ = clampTo(low_, 1 << 22);
        band_ = clampTo(band_, 1 << 22);
    }
    int32_t low() const { return low_; }
    int32_t band() const { return band_; }
    int32_t high() const { return high_; }

private:
    int32_t low_ = 0;
    int32_t band_ = 0;
    int32_t high_ = 0;
};

class OnePole {
public:
    // `amount` Q16: how far the output moves towards the input per sample.
    int32_t process(int32_t input, int32_t amount) {
        state_ += mulQ16(input - state_, amount);
        return state_;
    }

private:
    int32_t state_ = 0;
};

}  // namespace glyph::synth
