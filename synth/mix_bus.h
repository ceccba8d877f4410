// What every instrument adds to, one sample at a time: the dry stereo
// signal and the sends to the echo and the reverb.
#pragma once

#include <cstdint>

namespace glyph::synth {

struct MixBus {
    int32_t left = 0;
    int32_t right = 0;
    int32_t echoSend = 0;    // mono, into the ping-pong echo
    int32_t reverbSend = 0;  // mono, into the reverb

    // Adds a mono signal at a pan position (-32768 left .. 32768 right) with
    // its sends (Q16 of the signal).
    void add(int32_t signal, int32_t pan, int32_t echo, int32_t reverb) {
        left += static_cast<int32_t>((static_cast<int64_t>(signal) * (32768 - pan)) >> 16);
        right += static_cast<int32_t>((static_cast<int64_t>(signal) * (32768 + pan)) >> 16);
        echoSend += static_cast<int32_t>((static_cast<int64_t>(signal) * echo) >> 16);
        reverbSend += static_cast<int32_t>((static_cast<int64_t>(signal) * reverb) >> 16);
    }
};

}  // namespace glyph::synth
