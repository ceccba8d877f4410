// Playback through the real layer: a piece starts, reports active, ends in
// real time, and starts over from its beginning; the device is opened once
// and closed by BASS_Free. What the device played is read back from the
// disk driver's output.
#include <SDL.h>
#include <SDL_mixer.h>
#include <dirent.h>

#include <thread>

#include "app/music_stream.h"
#include "tests/audio/audio_device_fixture.h"

namespace glyph::testing {
namespace {

using namespace std::chrono_literals;

// The level runs of the device output with silence and the short runs at
// level changes (a 10 ms window holding both levels) left out.
std::vector<LevelRun> audibleRuns(const std::vector<LevelRun>& runs) {
    std::vector<LevelRun> out;
    for (const LevelRun& r : runs) {
        if (r.level == Level::Silent || r.windows < 3) continue;
        if (!out.empty() && out.back().level == r.level) {
            out.back().windows += r.windows;
        } else {
            out.push_back(r);
        }
    }
    return out;
}

std::string describe(const std::vector<LevelRun>& runs) {
    std::string text;
    for (const LevelRun& r : runs) {
        text += r.level == Level::Loud ? "loud " : r.level == Level::Quiet ? "quiet " : "silent ";
        text += std::to_string(r.windows) + "; ";
    }
    return text;
}

int openDescriptors() {
    int count = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d) != nullptr) ++count;
        closedir(d);
    }
    return count;
}

void expectDeviceFormat() {
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&rate, &format, &channels), 0) << "no device open";
    // levelRuns reads 16-bit little-endian stereo at the rate given to it.
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(format, AUDIO_S16LSB);
    EXPECT_EQ(channels, 2);
}

TEST_F(AudioDeviceTest, MusicPlaysToItsEndAndStartsOverFromItsBeginning) {
    makePiece(musicFileName, 0.2, 0.3);
    const CurrentDir inScratch(dir.path());
    {
        MusicStream music;
        music.startIfIdle();
        const HSTREAM first = music.handle;
        ASSERT_NE(first, 0u);
        expectDeviceFormat();
        EXPECT_TRUE(music.isActive());

        const double firstRun = secondsUntilInactive(first, 10s);
        ASSERT_GE(firstRun, 0.0) << "the stream never ended";
        EXPECT_GE(firstRun, 0.35) << "a 0.5 s piece ended early: playback is not paced in real time";
        EXPECT_FALSE(music.isActive());

        music.startIfIdle();
        ASSERT_NE(music.handle, 0u);
        EXPECT_NE(music.handle, first);
        EXPECT_TRUE(music.isActive());
        EXPECT_FALSE(BASS_ChannelIsActive(first));
        EXPECT_GE(secondsUntilInactive(music.handle, 10s), 0.35);
    }
    // Each start delivered the whole piece, loud part first.
    const std::vector<LevelRun> runs = audibleRuns(levelRuns(readBytes(deviceOutput()), 44100));
    SCOPED_TRACE(describe(runs));
    ASSERT_EQ(runs.size(), 4u);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_EQ(runs[i].level, Level::Loud);
        EXPECT_NEAR(runs[i].windows, 20, 4);
        EXPECT_EQ(runs[i + 1].level, Level::Quiet);
        EXPECT_NEAR(runs[i + 1].windows, 30, 4);
    }
}

TEST_F(AudioDeviceTest, PlayingAPlayingStreamRestartsItFromItsBeginning) {
    const std::string piece = makePiece("piece.ogg", 0.2, 1.0);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(BASS_ChannelIsActive(stream));
    EXPECT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_TRUE(BASS_ChannelIsActive(stream));
    ASSERT_GE(secondsUntilInactive(stream, 10s), 0.9);
    BASS_Free();

    const std::vector<LevelRun> runs = audibleRuns(levelRuns(readBytes(deviceOutput()), 44100));
    SCOPED_TRACE(describe(runs));
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].level, Level::Loud);
    EXPECT_LT(runs[1].windows, 80) << "the first playback was not cut short";
    EXPECT_EQ(runs[2].level, Level::Loud);
    EXPECT_NEAR(runs[3].windows, 100, 4);
}

// The player calls BASS_Init before every start; only the first may open
// the device, or the stream playing would be cut and BASS_Free would leave
// the device open.
TEST_F(AudioDeviceTest, RepeatedInitKeepsTheDeviceAndFreeClosesIt) {
    const std::string piece = makePiece("piece.ogg", 0.2, 0.3);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0);
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_Init(1, 22050, 0, nullptr, nullptr));
    EXPECT_TRUE(BASS_ChannelIsActive(stream));
    EXPECT_GE(secondsUntilInactive(stream, 10s), 0.35);

    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "the device is still open";
    EXPECT_EQ(Mix_QuerySpec(nullptr, nullptr, nullptr), 0);
    const std::vector<LevelRun> runs = audibleRuns(levelRuns(readBytes(deviceOutput()), 44100));
    EXPECT_EQ(runs.size(), 2u) << describe(runs);
}

TEST_F(AudioDeviceTest, InactiveHandlesAndCallsOutsideInitAndFree) {
    const std::string piece = makePiece("piece.ogg", 0.2, 0.3);
    EXPECT_FALSE(BASS_Free()) << "nothing to free before BASS_Init";
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0), 0u) << "a stream without a device";

    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    EXPECT_EQ(BASS_ChannelIsActive(0), 0u);
    EXPECT_EQ(BASS_ChannelIsActive(0xDEADBEEF), 0u);
    EXPECT_FALSE(BASS_StreamPlay(0, FALSE, 0));
    EXPECT_FALSE(BASS_StreamPlay(0xDEADBEEF, FALSE, 0));
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0), 0u);

    const HSTREAM stream = BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelIsActive(stream), 0u) << "created, not yet played";
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    EXPECT_NE(BASS_ChannelIsActive(stream), 0u);

    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(BASS_ChannelIsActive(stream), 0u);
    EXPECT_FALSE(BASS_StreamPlay(stream, FALSE, 0)) << "freed streams are gone";
    EXPECT_FALSE(BASS_Free());
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0), 0u);

    // The library comes back after a free.
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM again = BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0);
    EXPECT_NE(again, 0u);
    EXPECT_NE(again, stream);
}

// A short piece restarted for hours makes one stream per restart; those
// that are not playing must not each keep a decoder and an open file.
TEST_F(AudioDeviceTest, StreamsNotPlayingKeepNoFileOpen) {
    const std::string piece = makePiece("piece.ogg", 0.2, 0.3);
    const int beforeInit = openDescriptors();
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const int withDevice = openDescriptors();
    std::vector<HSTREAM> streams;
    for (int i = 0; i < 40; ++i) streams.push_back(BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0));
    ASSERT_NE(streams.front(), 0u);
    EXPECT_LE(openDescriptors(), withDevice + 2);

    // The oldest stream still plays when asked to, from its file.
    EXPECT_TRUE(BASS_StreamPlay(streams.front(), FALSE, 0));
    EXPECT_TRUE(BASS_ChannelIsActive(streams.front()));
    EXPECT_TRUE(BASS_Free());
    EXPECT_EQ(openDescriptors(), beforeInit);
}

}  // namespace
}  // namespace glyph::testing
