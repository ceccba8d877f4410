// The built-in piece: the same samples wherever it is made, however it is cut
// into blocks; clean (below full scale, no offset, no jumps) from its silent
// first sample to its silent last, so it starts over without a click.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "synth/band.h"
#include "synth/soundtrack.h"
#include "synth/tempo.h"
#include "tests/cross/soundtrack_fingerprint.h"

namespace glyph::synth {
namespace {

constexpr int32_t kHashedFrames = testing::kFingerprintFrames;

std::vector<int16_t> renderAll() {
    std::vector<int16_t> samples(static_cast<size_t>(Soundtrack::lengthFrames()) * 2);
    Soundtrack piece;
    EXPECT_EQ(piece.render(samples.data(), Soundtrack::lengthFrames() + 100), Soundtrack::lengthFrames());
    return samples;
}

// The first ten seconds hold the opening swell, the first flash's hit and the
// first bars of the pad and bass. A change to any instrument, the score or
// the arithmetic shows here (tests/cross/soundtrack_fingerprint.h).
TEST(SoundtrackTest, FirstSecondsAreTheKnownSamplesInAnyBlockSizes) {
    std::vector<int16_t> whole(static_cast<size_t>(kHashedFrames) * 2);
    Soundtrack piece;
    ASSERT_EQ(piece.render(whole.data(), kHashedFrames), kHashedFrames);
    EXPECT_EQ(testing::fingerprintOf(whole), testing::kSoundtrackFingerprint)
        << std::hex << testing::fingerprintOf(whole);

    // Blocks of odd sizes, with steps and cues falling inside and at their
    // edges, give the same samples.
    std::vector<int16_t> pieces(whole.size());
    Soundtrack again;
    int32_t done = 0;
    for (int32_t block : {1, 7, 6589, 6590, 1, 2048, 4096, 23076}) {
        done += again.render(pieces.data() + 2 * done, block);
    }
    while (done < kHashedFrames) done += again.render(pieces.data() + 2 * done, std::min(2048, kHashedFrames - done));
    EXPECT_EQ(pieces, whole);

    // Started over, it is the same piece again.
    again.restart();
    std::vector<int16_t> replay(whole.size());
    again.render(replay.data(), kHashedFrames);
    EXPECT_EQ(replay, whole);
}

TEST(SoundtrackTest, WholePieceStaysBelowFullScaleWithoutOffsetOrJumps) {
    const std::vector<int16_t> samples = renderAll();
    ASSERT_FALSE(samples.empty());
    int32_t peak = 0;
    int32_t largestStep = 0;
    int64_t sum[2] = {0, 0};
    for (size_t i = 0; i < samples.size(); ++i) {
        peak = std::max(peak, std::abs(static_cast<int32_t>(samples[i])));
        sum[i % 2] += samples[i];
        if (i >= 2) largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 2]));
    }
    // Below -0.5 dBFS: no sample is clipped, and no converter overshoots.
    EXPECT_LT(peak, 31000);
    EXPECT_GT(peak, 16000) << "the piece is much quieter than it was mixed";
    // The mean of each side within a few steps of zero (an offset would
    // thump on starting and stopping).
    const int64_t frames = static_cast<int64_t>(samples.size() / 2);
    EXPECT_LT(std::abs(sum[0] / frames), 4);
    EXPECT_LT(std::abs(sum[1] / frames), 4);
    // A filter that blew up, or a sound cut off at full level, jumps by far
    // more than the music ever moves in one sample (its steepest moments,
    // the bass saw's edges and the noise of the flashes' hits, move about
    // 9000).
    EXPECT_LT(largestStep, 12000) << "largest step between neighbouring samples";
    // Silent at both ends: the loop's seam makes no click.
    EXPECT_LE(std::abs(samples[0]), 16);
    EXPECT_LE(std::abs(samples[1]), 16);
    EXPECT_EQ(samples[samples.size() - 2], 0);
    EXPECT_EQ(samples[samples.size() - 1], 0);
}

// Every instrument starts a note from silence along its envelope's rise:
// the first samples are near zero, never the note's full level at once
// (the click of a note switched on).
TEST(SoundtrackTest, EveryInstrumentStartsWithoutAClick) {
    struct Case {
        const char* name;
        void (*play)(Band&);
    };
    static const Case kCases[] = {
        {"pad", [](Band& b) { b.pad.playChord({57, 60, 64, 69}, kUnity, 44100); }},
        {"bass", [](Band& b) { b.bass.play(33, kUnity, 44100); }},
        {"pluck", [](Band& b) { b.pluck.play(81, kUnity, 44100); }},
        {"lead", [](Band& b) { b.lead.play(76, kUnity, 44100); }},
        {"bells", [](Band& b) { b.bells.play(81, kUnity, 0); }},
        {"kick", [](Band& b) { b.kick.play(kUnity); }},
        {"snare", [](Band& b) { b.snare.play(kUnity); }},
        {"hat", [](Band& b) { b.hat.play(kUnity, true); }},
        {"impact", [](Band& b) { b.impact.play(kUnity); }},
        {"riser", [](Band& b) { b.riser.play(kUnity, 4410); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Band band;
        c.play(band);
        int32_t loudest = 0;
        for (int32_t i = 0; i < 8820; ++i) {
            int16_t left = 0, right = 0;
            band.render(left, right);
            const int32_t level = std::max(std::abs(left), std::abs(right));
            if (i < 4) {
                EXPECT_LT(level, 1000) << "sample " << i;
            }
            loudest = std::max(loudest, level);
        }
        EXPECT_GT(loudest, 1000) << "the instrument made no sound to test";
    }
}

TEST(SoundtrackTest, LengthFollowsTheFlightFromTheMusicsStart) {
    // The flight's 7200 frames end 6789 frames after the music starts; the
    // piece lasts a little longer, so the end of the flight is never silent.
    EXPECT_GT(Soundtrack::lengthFrames(), sampleOfFrame(7200));
    EXPECT_LT(Soundtrack::lengthFrames(), sampleOfFrame(7200) + 3 * Soundtrack::kSampleRate);

    // A late start plays the rest of the piece, and then it ends.
    Soundtrack late;
    late.startAt(Soundtrack::lengthFrames() - 1000);
    std::vector<int16_t> tail(2 * 4000);
    EXPECT_EQ(late.render(tail.data(), 4000), 1000);
    EXPECT_EQ(late.render(tail.data(), 4000), 0);
    late.startAt(Soundtrack::lengthFrames() + 5);
    EXPECT_EQ(late.render(tail.data(), 4000), 0);
}

}  // namespace
}  // namespace glyph::synth
