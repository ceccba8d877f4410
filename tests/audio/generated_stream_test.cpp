// Streams whose samples a callback makes (the built-in soundtrack's way
// out): played through the real layer on SDL's disk driver, they reach the
// device sample for sample, run in real time, end when the callback says so,
// and give way to a file's music after them.
#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "tests/audio/audio_device_fixture.h"

namespace glyph::testing {
namespace {

using namespace std::chrono_literals;

// Half a second of a counting pattern in both channels, then the end.
struct Pattern {
    static constexpr int32_t kFrames = 22050;
    int32_t made = 0;
    int calls = 0;
    static int16_t valueAt(int32_t frame) { return static_cast<int16_t>(1000 + frame % 20000); }
};

DWORD makePattern(HSTREAM, void* buffer, DWORD length, void* user) {
    auto* pattern = static_cast<Pattern*>(user);
    pattern->calls += 1;
    auto* samples = static_cast<int16_t*>(buffer);
    const int32_t wanted = static_cast<int32_t>(length / 4);
    const int32_t count = std::min(wanted, Pattern::kFrames - pattern->made);
    for (int32_t i = 0; i < count; ++i) {
        samples[2 * i] = samples[2 * i + 1] = Pattern::valueAt(pattern->made + i);
    }
    pattern->made += count;
    const DWORD bytes = static_cast<DWORD>(count) * 4;
    return count < wanted ? (bytes | BASS_STREAMPROC_END) : bytes;
}

std::vector<int16_t> samplesOf(const std::vector<unsigned char>& bytes) {
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

TEST_F(AudioDeviceTest, GeneratedStreamReachesTheDeviceExactlyThenAFilePlaysAfterIt) {
    const std::string piece = makePiece("piece.ogg", 0.2, 0.3);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    Pattern pattern;
    EXPECT_EQ(BASS_StreamCreate(44100, 2, 0, nullptr, &pattern), 0u) << "a stream needs its callback";
    const HSTREAM generated = BASS_StreamCreate(44100, 2, 0, &makePattern, &pattern);
    ASSERT_NE(generated, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(generated), 0u) << "created, not yet played";
    ASSERT_TRUE(BASS_StreamPlay(generated, FALSE, 0));
    EXPECT_NE(BASS_ChannelIsActive(generated), 0u);
    EXPECT_FALSE(BASS_ChannelSetPosition(generated, 4000, BASS_POS_BYTE)) << "made forwards only";
    const double played = secondsUntilInactive(generated, 10s);
    ASSERT_GE(played, 0.0) << "the generated stream never ended";
    EXPECT_GE(played, 0.35) << "half a second ended early: not paced in real time";
    EXPECT_FALSE(BASS_StreamPlay(generated, FALSE, 0)) << "an ended generated stream cannot play again";
    const int callsAtEnd = pattern.calls;

    const HSTREAM file = BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0);
    ASSERT_NE(file, 0u);
    ASSERT_TRUE(BASS_StreamPlay(file, FALSE, 0));
    EXPECT_GE(secondsUntilInactive(file, 10s), 0.35);
    EXPECT_EQ(pattern.calls, callsAtEnd) << "the callback was called after its stream ended";
    BASS_Free();

    // The pattern, whole and in order, then the file's loud and quiet parts.
    const std::vector<unsigned char> bytes = readBytes(deviceOutput());
    const std::vector<int16_t> out = samplesOf(bytes);
    const auto first = std::find_if(out.begin(), out.end(), [](int16_t s) { return s != 0; });
    ASSERT_NE(first, out.end()) << "the device heard nothing";
    const size_t start = static_cast<size_t>(first - out.begin());
    ASSERT_GE(out.size(), start + 2 * Pattern::kFrames);
    for (int32_t i = 0; i < Pattern::kFrames; ++i) {
        ASSERT_EQ(out[start + 2 * static_cast<size_t>(i)], Pattern::valueAt(i)) << "frame " << i;
        ASSERT_EQ(out[start + 2 * static_cast<size_t>(i) + 1], Pattern::valueAt(i)) << "frame " << i;
    }
    const std::vector<unsigned char> rest(bytes.begin() + static_cast<std::ptrdiff_t>(2 * (start + 2 * Pattern::kFrames)),
                                          bytes.end());
    std::vector<Level> levels;
    for (const LevelRun& r : levelRuns(rest, 44100)) {
        if (r.level != Level::Silent && r.windows >= 3 && (levels.empty() || levels.back() != r.level)) levels.push_back(r.level);
    }
    EXPECT_EQ(levels, (std::vector<Level>{Level::Loud, Level::Quiet}));
}

// A device at another rate takes the stream through SDL's converter: the
// half second still plays for half a second and ends.
TEST_F(AudioDeviceTest, GeneratedStreamPlaysOnADeviceOfAnotherRate) {
    ASSERT_TRUE(BASS_Init(1, 22050, 0, nullptr, nullptr));
    int rate = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, nullptr, nullptr), 0);
    ASSERT_EQ(rate, 22050);
    Pattern pattern;
    const HSTREAM generated = BASS_StreamCreate(44100, 2, 0, &makePattern, &pattern);
    ASSERT_NE(generated, 0u);
    ASSERT_TRUE(BASS_StreamPlay(generated, FALSE, 0));
    const double played = secondsUntilInactive(generated, 10s);
    EXPECT_GE(played, 0.35);
    EXPECT_EQ(pattern.made, Pattern::kFrames);
    BASS_Free();
    const std::vector<int16_t> out = samplesOf(readBytes(deviceOutput()));
    const auto loud = std::count_if(out.begin(), out.end(), [](int16_t s) { return s >= 1000; });
    EXPECT_NEAR(static_cast<double>(loud), 2.0 * Pattern::kFrames / 2, Pattern::kFrames / 10.0);
}

}  // namespace
}  // namespace glyph::testing
