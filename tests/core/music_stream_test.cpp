// The music's start sequence against the recording audio fake: which calls
// each situation makes, with which arguments, and what teardown releases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/music_stream.h"
#include "platform/fake/fake_platform.h"

namespace glyph {
namespace {

using Names = std::vector<std::string>;

// Tests MusicStream::startIfIdle against the recording fake platform by queueing the handles that
// stream creation returns (createResults), choosing which handles count as active, then comparing
// the names and arguments of the recorded calls. A start checks the current handle's activity,
// then the library version, initialises, opens the file and plays the stream. A failed open stops
// before play and leaves handle 0. Destroying a MusicStream records a single BASS_Free whether or
// not it ever started.
const Names kFullSequence = {"BASS_ChannelIsActive", "BASS_GetVersion", "BASS_Init", "BASS_StreamCreateFile",
                             "BASS_StreamPlay"};
const Names kFailedOpen = {"BASS_ChannelIsActive", "BASS_GetVersion", "BASS_Init", "BASS_StreamCreateFile"};

class MusicStreamTest : public ::testing::Test {
protected:
    void SetUp() override { fake::reset(); }
    void TearDown() override { fake::reset(); }

    // Returns the first recorded call of that name; if there is none it records a failure and
    // returns a static empty Call, so the caller's comparison fails instead of reading a missing
    // entry.
    static const fake::Call& call(const std::string& name) {
        for (const fake::Call& c : fake::platform().calls) {
            if (c.name == name) return c;
        }
        ADD_FAILURE() << name << " was not called";
        static const fake::Call none;
        return none;
    }
};

TEST_F(MusicStreamTest, MissingFileRetriesTheWholeSequenceAndNeverPlays) {
    MusicStream music;
    // Three attempts show that a failed open is not remembered: each call starts again from the
    // activity check of handle 0 and repeats the version check, the init and the open.
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        fake::platform().calls.clear();
        music.startIfIdle();
        EXPECT_EQ(fake::platform().names(), kFailedOpen);
        EXPECT_EQ(music.handle, 0u);
        EXPECT_EQ(call("BASS_ChannelIsActive").args, (std::vector<int64_t>{0}));
        EXPECT_EQ(call("BASS_Init").args, (std::vector<int64_t>{1, 44100, 0, 0, 0}));
        const fake::Call& create = call("BASS_StreamCreateFile");
        EXPECT_EQ(create.args, (std::vector<int64_t>{0, 0, 0, 0}));
        EXPECT_EQ(create.text, "Qorvu - Lintavel.ogg");
    }
}

TEST_F(MusicStreamTest, WrongVersionInitialisesNothing) {
    // None of these versions is accepted: after the rejected version check nothing is initialised,
    // and the second call checks the version again rather than giving up for good.
    for (DWORD version : {0u, 1u, 3u, 0x0204u, 0x02000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(version);
        fake::reset();
        fake::platform().bassVersion = version;
        fake::platform().createResults = {7};
        MusicStream music;
        music.startIfIdle();
        music.startIfIdle();
        EXPECT_EQ(fake::platform().names(),
                  (Names{"BASS_ChannelIsActive", "BASS_GetVersion", "BASS_ChannelIsActive", "BASS_GetVersion"}));
        EXPECT_EQ(music.handle, 0u);
    }
}

TEST_F(MusicStreamTest, FirstCallStartsTheMusicAndAPlayingStreamCostsOneCall) {
    fake::platform().createResults = {7};
    // Only handle 7 reports active, so once it plays each later call is a single activity check on
    // 7.
    fake::platform().isActiveHook = [](DWORD handle) -> DWORD { return handle == 7 ? 1 : 0; };
    MusicStream music;
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names(), kFullSequence);
    EXPECT_EQ(call("BASS_StreamPlay").args, (std::vector<int64_t>{7, 0, 0}));
    EXPECT_EQ(music.handle, 7u);

    for (int frame = 0; frame < 3; ++frame) {
        fake::platform().calls.clear();
        music.startIfIdle();
        EXPECT_EQ(fake::platform().names(), Names{"BASS_ChannelIsActive"});
        EXPECT_EQ(call("BASS_ChannelIsActive").args, (std::vector<int64_t>{7}));
    }
}

TEST_F(MusicStreamTest, EndedStreamIsReplacedByANewOnePlayedFromItsStart) {
    fake::platform().createResults = {7, 9};
    bool playing = true;
    // Clearing playing makes handle 7 report inactive, which stands for the stream reaching its
    // end.
    fake::platform().isActiveHook = [&playing](DWORD handle) -> DWORD { return playing && handle != 0 ? 1 : 0; };
    MusicStream music;
    music.startIfIdle();

    playing = false;
    fake::platform().calls.clear();
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names(), kFullSequence);
    EXPECT_EQ(call("BASS_ChannelIsActive").args, (std::vector<int64_t>{7}));
    EXPECT_EQ(call("BASS_StreamPlay").args, (std::vector<int64_t>{9, 0, 0}));
    EXPECT_EQ(music.handle, 9u);
}

// A flight started past the music's start: the first start seeks to the
// time the music has played by then; a restart after the end plays from the top.
TEST_F(MusicStreamTest, LateFirstStartSeeksOnceThenPlaysFromTheTop) {
    fake::platform().createResults = {7, 9};
    MusicStream music;
    music.firstStartMs = 2000;
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names().back(), "BASS_ChannelSetPosition");
    // The seek is in bytes of 16-bit stereo at 44100 Hz: 2000 ms is 88200 frames, and at 4 bytes a
    // frame that gives 352800.
    EXPECT_EQ(call("BASS_ChannelSetPosition").args, (std::vector<int64_t>{7, 352800, 0}));
    fake::platform().calls.clear();
    // The restart replays the full sequence with no seek, so the second stream starts from the
    // top.
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names(), kFullSequence);
}

// A file that disappears between two runs: the failed create overwrites
// the old handle, so nothing plays a stale stream.
TEST_F(MusicStreamTest, FailedReopenLeavesNoHandleToPlay) {
    // Only one create result is queued, and the test expects the second create to leave handle 0.
    fake::platform().createResults = {7};
    MusicStream music;
    music.startIfIdle();
    fake::platform().calls.clear();
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names(), kFailedOpen);
    EXPECT_EQ(music.handle, 0u);
}

TEST_F(MusicStreamTest, TeardownFreesTheLibraryOnceWhetherOrNotMusicRan) {
    { MusicStream neverStarted; }
    // The library is freed even when no start ever initialised it.
    EXPECT_EQ(fake::platform().names(), Names{"BASS_Free"});

    fake::reset();
    fake::platform().createResults = {7};
    {
        MusicStream played;
        played.startIfIdle();
        // Clearing here leaves only the destructor's calls to compare.
        fake::platform().calls.clear();
    }
    EXPECT_EQ(fake::platform().names(), Names{"BASS_Free"});
}

}  // namespace
}  // namespace glyph
