// The band and its effects: every instrument, the echo and the reverb, and
// the master (offset blocker, level, soft ceiling), rendered one stereo
// sample at a time.
#pragma once

#include <cstdint>

#include "synth/effects.h"
#include "synth/instruments.h"

namespace glyph::synth {

struct Band {
    Band();
    // The next stereo sample, each side within +-32112.
    void render(int16_t& left, int16_t& right);

    Pad pad;
    Bass bass;
    Pluck pluck;
    Lead lead;
    Bells bells;
    Kick kick;
    Snare snare;
    HiHat hat;
    Impact impact;
    Riser riser;

private:
    PingPongEcho echo_;
    Reverb reverb_;
    DcBlocker blockLeft_, blockRight_;
};

}  // namespace glyph::synth
