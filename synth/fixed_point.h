// Integer arithmetic for the synthesizer. Every sample is made from integers
// alone, so the piece comes out the same, byte for byte, from every compiler
// and processor the player is built for; no floating point and no libm.
//
// Signals are int32 with full scale at 32768 (Q15) and headroom above it;
// gains are Q16 (65536 is 1.0); slow multipliers (decays) are Q30.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace glyph::synth {

constexpr int32_t kSampleRate = 44100;
constexpr int32_t kUnity = 65536;  // 1.0 as a Q16 gain

constexpr int32_t mulQ16(int32_t value, int32_t gain) {
    return static_cast<int32_t>((static_cast<int64_t>(value) * gain) >> 16);
}

constexpr int32_t mulQ30(int32_t value, int32_t factor) {
    return static_cast<int32_t>((static_cast<int64_t>(value) * factor + (int64_t{1} << 29)) >> 30);
}

constexpr int32_t clampTo(int32_t value, int32_t limit) {
    return value > limit ? limit : value < -limit ? -limit : value;
}

// Samples in a duration given in milliseconds.
constexpr int32_t msToSamples(int32_t ms) { return ms * (kSampleRate / 100) / 10; }

// The per-sample factor of an exponential fall with this time constant:
// 1 - 1/n, the first terms of exp(-1/n), close enough for every n used here
// (a millisecond and more) and exact in integers.
constexpr int32_t decayFactor(int32_t timeConstantMs) {
    const int32_t n = msToSamples(timeConstantMs);
    return (1 << 30) - (1 << 30) / (n > 1 ? n : 1);
}

// A phase increment (cycles times 2^32 per sample) for a MIDI note number.
// The top octave is written out (each value is frequency * 2^32 / 44100,
// rounded); lower octaves halve it.
constexpr uint32_t noteIncrement(int32_t note) {
    constexpr uint32_t kTopOctave[12] = {815363807u,  863847862u,  915214929u,  969636441u,
                                         1027294024u, 1088380105u, 1153098554u, 1221665363u,
                                         1294309365u, 1371273005u, 1452813141u, 1539201906u};
    if (note < 0) note = 0;
    if (note > 131) note = 131;
    return kTopOctave[note % 12] >> (10 - note / 12);
}

// The phase increment of a frequency in whole hertz.
constexpr uint32_t hertzIncrement(int32_t hertz) {
    return static_cast<uint32_t>((static_cast<uint64_t>(hertz) << 32) / kSampleRate);
}

// One cycle of a sine in 2048 steps (and the first again, for interpolation),
// full scale 32767, from a polynomial of sin(pi/2 x) over the quarter wave.
constexpr int32_t kSineBits = 11;
constexpr int32_t kSineSize = 1 << kSineBits;

constexpr int32_t quarterSine(int32_t step) {  // step 0..512 of the quarter
    constexpr int64_t c[5] = {1686629713, -693598668, 85569306, -5026995, 172272};
    const int64_t x = static_cast<int64_t>(step) << 21;
    const int64_t x2 = (x * x) >> 30;
    int64_t p = c[4];
    for (int k = 3; k >= 0; --k) p = c[k] + ((x2 * p) >> 30);
    const int64_t r = (x * p) >> 30;
    return static_cast<int32_t>((r * 32767 + (int64_t{1} << 29)) >> 30);
}

constexpr std::array<int16_t, kSineSize + 1> makeSineTable() {
    std::array<int16_t, kSineSize + 1> table{};
    constexpr int32_t quarter = kSineSize / 4;
    for (int32_t i = 0; i <= kSineSize; ++i) {
        const int32_t j = i % kSineSize;
        int32_t v = 0;
        if (j <= quarter) v = quarterSine(j);
        else if (j <= 2 * quarter) v = quarterSine(2 * quarter - j);
        else if (j <= 3 * quarter) v = -quarterSine(j - 2 * quarter);
        else v = -quarterSine(4 * quarter - j);
        table[static_cast<size_t>(i)] = static_cast<int16_t>(v);
    }
    return table;
}

inline constexpr std::array<int16_t, kSineSize + 1> kSineTable = makeSineTable();

// Sine of a phase (a full cycle is 2^32), interpolated between table steps.
constexpr int32_t sineOf(uint32_t phase) {
    const uint32_t index = phase >> (32 - kSineBits);
    const int32_t fraction = static_cast<int32_t>((phase >> (16 - kSineBits)) & 0xFFFFu);
    const int32_t a = kSineTable[index];
    const int32_t b = kSineTable[index + 1];
    return a + (((b - a) * fraction) >> 16);
}

// White noise from a 32-bit xorshift generator, full scale.
struct Noise {
    uint32_t state = 0x9E3779B9u;
    int32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<int32_t>(state >> 16) - 32768;
    }
};

}  // namespace glyph::synth
