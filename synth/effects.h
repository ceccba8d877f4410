// The effects after the band: a ping-pong echo, a small room reverb (comb
// and all-pass filters in the classic arrangement), a blocker of any
// offset from zero, and a soft ceiling that keeps every sample below full
// scale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/filters.h"

namespace glyph::synth {

class PingPongEcho {
public:
    explicit PingPongEcho(int32_t delaySamples);
    // Feeds a mono signal in on the left; the repeats cross from side to
    // side, each darker and quieter than the last.
    void process(int32_t input, int32_t& left, int32_t& right);

private:
    std::vector<int32_t> left_, right_;
    size_t position_ = 0;
    OnePole darkenLeft_, darkenRight_;
};

class Reverb {
public:
    Reverb();
    void process(int32_t input, int32_t& left, int32_t& right);

private:
    struct Comb {
        std::vector<int32_t> buffer;
        size_t position = 0;
        int32_t store = 0;
        int32_t process(int32_t input);
    };
    struct AllPass {
        std::vector<int32_t> buffer;
        size_t position = 0;
        int32_t process(int32_t input);
    };
    std::vector<Comb> combsLeft_, combsRight_;
    std::vector<AllPass> allPassLeft_, allPassRight_;
};

// A one-pole high pass below 1 Hz: takes away any offset, leaves the bass.
class DcBlocker {
public:
    int32_t process(int32_t input);

private:
    int32_t lastInput_ = 0;
    int64_t output_ = 0;  // Q14 above the sample, for an unbiased filter
};

// Straight up to a knee, then bending towards a ceiling it never reaches.
constexpr int32_t kCeiling = 32112;  // -0.18 dBFS
constexpr int32_t kKnee = 26000;
constexpr int32_t softLimit(int32_t x) {
    const int32_t magnitude = x < 0 ? -x : x;
    if (magnitude <= kKnee) return x;
    const int64_t over = magnitude - kKnee;
    const int64_t room = kCeiling - kKnee;
    const int32_t bent = kKnee + static_cast<int32_t>(over * room / (over + room));
    return x < 0 ? -bent : bent;
}

}  // namespace glyph::synth
