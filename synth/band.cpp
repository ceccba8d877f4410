// The mix: the instruments' dry signal with the echo's and the reverb's
// returns, then the master.
#include "synth/band.h"

#include "synth/tempo.h"

namespace glyph::synth {

namespace {
constexpr int32_t kEchoReturn = 42000;
constexpr int32_t kReverbReturn = 46000;
// The master level, set so the whole piece measures near -16 LUFS.
constexpr int32_t kMasterGain = 99000;
}  // namespace

// The echo repeats every three sixteenths of the beat.
Band::Band() : echo_(3 * kStepSamples) {}

void Band::render(int16_t& left, int16_t& right) {
    MixBus bus;
    pad.render(bus);
    bass.render(bus);
    pluck.render(bus);
    lead.render(bus);
    bells.render(bus);
    kick.render(bus);
    snare.render(bus);
    hat.render(bus);
    impact.render(bus);
    riser.render(bus);

    int32_t echoLeft = 0, echoRight = 0, roomLeft = 0, roomRight = 0;
    echo_.process(bus.echoSend, echoLeft, echoRight);
    reverb_.process(bus.reverbSend + (echoLeft + echoRight) / 4, roomLeft, roomRight);
    const int32_t l = bus.left + mulQ16(echoLeft, kEchoReturn) + mulQ16(roomLeft, kReverbReturn);
    const int32_t r = bus.right + mulQ16(echoRight, kEchoReturn) + mulQ16(roomRight, kReverbReturn);
    left = static_cast<int16_t>(softLimit(mulQ16(blockLeft_.process(l), kMasterGain)));
    right = static_cast<int16_t>(softLimit(mulQ16(blockRight_.process(r), kMasterGain)));
}

}  // namespace glyph::synth
