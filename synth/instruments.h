// The band: each instrument is a few voices of oscillators, envelopes and
// filters, started by the score and rendered one sample at a time into the
// mix bus. Lengths are in samples, velocities Q16.
#pragma once

#include <array>
#include <cstdint>

#include "synth/envelope.h"
#include "synth/filters.h"
#include "synth/fixed_point.h"
#include "synth/mix_bus.h"

namespace glyph::synth {

// Warm chords: two slightly detuned saws per note, each through its own low
// pass (one to each side), slow to rise and to fade. Two banks of four
// voices take turns, so one chord fades while the next rises.
class Pad {
public:
    Pad();
    void playChord(const std::array<int32_t, 4>& notes, int32_t velocity, int32_t length);
    void releaseAll();
    // The cutoff the filters glide to, in hertz.
    void setBrightness(int32_t hertz) { targetCutoff_ = cutoffCoefficient(hertz) << kGlideBits; }
    void render(MixBus& bus);

private:
    struct Voice {
        uint32_t phaseA = 0, phaseB = 0x40000000u, incrementA = 0, incrementB = 0;
        Envelope envelope;
        StateVariableFilter filterA, filterB;
        int32_t gate = 0;
    };
    // The cutoff glides with 12 bits below the coefficient, so even a small
    // change of brightness arrives.
    static constexpr int32_t kGlideBits = 12;
    std::array<Voice, 8> voices_;
    int32_t bank_ = 0;
    int32_t cutoff_ = cutoffCoefficient(800) << kGlideBits;
    int32_t targetCutoff_ = cutoff_;
    uint32_t lfoPhase_ = 0;
};

// The bass line: a saw and a sine an octave down, through a resonant low
// pass that opens on each note and closes again.
class Bass {
public:
    Bass();
    void play(int32_t note, int32_t velocity, int32_t length);
    void render(MixBus& bus);

private:
    uint32_t phase_ = 0, subPhase_ = 0, increment_ = 0, target_ = 0;
    Envelope envelope_, filterEnvelope_;
    StateVariableFilter filter_;
    int32_t gate_ = 0;
};

// Short plucked notes for the arpeggios: a narrow pulse through a low pass
// that snaps shut; into the echo.
class Pluck {
public:
    Pluck();
    void play(int32_t note, int32_t velocity, int32_t length);
    void render(MixBus& bus);

private:
    struct Voice {
        uint32_t phase = 0, increment = 0;
        Envelope envelope, filterEnvelope;
        StateVariableFilter filter;
        int32_t gate = 0;
        int32_t pan = 0;
    };
    std::array<Voice, 4> voices_;
    int32_t next_ = 0;
};

// The melody: two saws with a slow vibrato, gliding from note to note when
// they join; into the echo and the reverb.
class Lead {
public:
    Lead();
    void play(int32_t note, int32_t velocity, int32_t length);
    void render(MixBus& bus);

private:
    uint32_t phaseA_ = 0, phaseB_ = 0x20000000u, increment_ = 0, target_ = 0;
    uint32_t vibratoPhase_ = 0;
    int32_t vibratoDepth_ = 0;
    Envelope envelope_, filterEnvelope_;
    StateVariableFilter filter_;
    int32_t gate_ = 0;
};

// Glassy bells (two-operator phase modulation) for the flashes and the title.
class Bells {
public:
    Bells();
    void play(int32_t note, int32_t velocity, int32_t pan);
    void render(MixBus& bus);

private:
    struct Voice {
        uint32_t carrier = 0, modulator = 0, increment = 0;
        Envelope envelope, indexEnvelope;
        int32_t pan = 0;
    };
    std::array<Voice, 8> voices_;
    int32_t next_ = 0;
};

// The drums.
class Kick {
public:
    Kick();
    void play(int32_t velocity);
    void render(MixBus& bus);

private:
    uint32_t phase_ = 0;
    Envelope envelope_, pitchEnvelope_;
};

class Snare {
public:
    Snare();
    void play(int32_t velocity);
    void render(MixBus& bus);

private:
    uint32_t phase_ = 0;
    Envelope noiseEnvelope_, toneEnvelope_;
    StateVariableFilter filter_;
    Noise noise_{0x1234567u};
};

class HiHat {
public:
    HiHat();
    void play(int32_t velocity, bool open);
    void render(MixBus& bus);

private:
    Envelope closed_, open_;
    OnePole body_;
    Noise noise_{0xBADC0DEu};
};

// The hit of a flash: a burst of noise whose low pass closes over seconds,
// and a deep falling boom.
class Impact {
public:
    Impact();
    void play(int32_t velocity);
    void render(MixBus& bus);

private:
    uint32_t boomPhase_ = 0;
    Envelope noiseEnvelope_, boomEnvelope_, sweepEnvelope_;
    StateVariableFilter filterLeft_, filterRight_;
    Noise noiseLeft_{0x0F1E2D3Cu}, noiseRight_{0x5A6B7C8Du};
};

// Noise rising in pitch and level towards a hit; it stops where the hit
// begins.
class Riser {
public:
    void play(int32_t velocity, int32_t length);
    void render(MixBus& bus);

private:
    int32_t length_ = 0, position_ = 0, velocity_ = 0;
    int32_t fade_ = 0;  // after the end: the short fade to silence
    StateVariableFilter filter_;
    Noise noise_{0x31415926u};
};

}  // namespace glyph::synth
