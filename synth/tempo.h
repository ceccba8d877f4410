// The piece's clock, in samples at 44.1 kHz from the music's start (the
// flight's frame 411). One beat is 26360 samples (100.4 beats a minute),
// chosen so that the flight's two full-white flashes, at frames 1500 and
// 6820, fall on downbeats (bars 18 and 107); the grid begins 0.52 s in,
// after the opening swell. A step is a sixteenth note.
#pragma once

#include <cstdint>

namespace glyph::synth {

constexpr int32_t kStepSamples = 6590;
constexpr int32_t kStepsPerBar = 16;
constexpr int32_t kGridStart = 23076;
constexpr int32_t kBars = 114;
constexpr int32_t kPieceSamples = kGridStart + kBars * kStepsPerBar * kStepSamples;

// The sample at which a frame of the flight is shown, counted from the
// music's start: 40 ms, 1764 samples, a frame.
constexpr int32_t kMusicStartFrame = 411;
constexpr int32_t sampleOfFrame(int32_t frame) { return (frame - kMusicStartFrame) * 1764; }

constexpr int32_t sampleOfBar(int32_t bar) { return kGridStart + bar * kStepsPerBar * kStepSamples; }

static_assert(sampleOfBar(18) - sampleOfFrame(1500) == 0, "the first full flash falls on a downbeat");
static_assert(sampleOfFrame(6820) - sampleOfBar(107) < 400 && sampleOfFrame(6820) >= sampleOfBar(107), "the last full flash falls on a downbeat");

}  // namespace glyph::synth
