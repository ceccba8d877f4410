// Which music plays: the command line and the scene choose, and the start
// check of the music's first frame (411) makes that choice's audio calls.
// The named file first, as it always was; the built-in piece for the
// embedded flight when the file cannot be opened, or when asked for.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/flight.h"
#include "app/player.h"
#include "app/player_options.h"
#include "platform/fake/fake_platform.h"
#include "synth/soundtrack.h"

namespace glyph {
namespace {

using Names = std::vector<std::string>;

const Names kStart = {"BASS_ChannelIsActive", "BASS_GetVersion", "BASS_Init"};

Names startThen(const Names& rest) {
    Names names = kStart;
    names.insert(names.end(), rest.begin(), rest.end());
    return names;
}

class MusicChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fake::platform().logClock = false;
        fake::platform().logKeyboard = false;
    }
    void TearDown() override { fake::reset(); }

    // The player set up by the command line (the loop ends at once), then
    // the calls of the music's first frame.
    Names callsAtTheMusicsStart(std::vector<const char*> args, bool sceneFromDisk, bool fileOpens) {
        args.insert(args.begin(), "glyphmotor");
        const ParsedCommandLine parsed = parsePlayerOptions(static_cast<int>(args.size()), args.data());
        EXPECT_EQ(parsed.outcome, ParseOutcome::Play) << parsed.error;
        fake::platform().keyHook = [] { return true; };
        Scene scene;
        playFlight(*player, parsed.options, sceneFromDisk ? &scene : nullptr);
        fake::platform().calls.clear();
        if (fileOpens) fake::platform().createResults = {7};
        fake::platform().procCreateResults = {9};
        playFlightFrame(*player, kMusicStartsAfterFrame + 1, spinAngleOf(kMusicStartsAfterFrame + 1));
        return fake::platform().names();
    }

    std::unique_ptr<Player> player = std::make_unique<Player>();
};

TEST_F(MusicChoiceTest, TheFileWhenItOpensTheBuiltInPieceForTheFlightWhenAskedOrWithoutIt) {
    struct Case {
        const char* name;
        std::vector<const char*> args;
        bool sceneFromDisk;
        bool fileOpens;
        Names calls;
    };
    const Names fileCalls = startThen({"BASS_StreamCreateFile", "BASS_StreamPlay"});
    const Names builtInCalls = startThen({"BASS_StreamCreate", "BASS_StreamPlay"});
    const Case cases[] = {
        {"flight, file present", {}, false, true, fileCalls},
        {"flight, file absent", {}, false, false, startThen({"BASS_StreamCreateFile", "BASS_StreamCreate", "BASS_StreamPlay"})},
        {"flight, builtin asked", {"--music", "builtin"}, false, true, builtInCalls},
        {"flight, builtin asked with =", {"--music=builtin"}, false, true, builtInCalls},
        {"flight, a named file that fails", {"--music", "./builtin"}, false, false, startThen({"BASS_StreamCreateFile"})},
        {"flight, builtin then a file", {"--music", "builtin", "--music", "a.ogg"}, false, true, fileCalls},
        {"flight, no music", {"--no-music"}, false, true, {}},
        {"flight, no music over builtin", {"--music", "builtin", "--no-music"}, false, true, {}},
        {"scene, file present", {"--scene", "s.txt"}, true, true, fileCalls},
        {"scene, file absent", {"--scene", "s.txt"}, true, false, startThen({"BASS_StreamCreateFile"})},
        {"scene, builtin asked", {"--scene", "s.txt", "--music", "builtin"}, true, false, builtInCalls},
        {"scene, no music", {"--scene", "s.txt", "--no-music"}, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake::reset();
        fake::platform().logClock = false;
        fake::platform().logKeyboard = false;
        player = std::make_unique<Player>();
        EXPECT_EQ(callsAtTheMusicsStart(c.args, c.sceneFromDisk, c.fileOpens), c.calls);
    }
}

// The built-in stream is 16-bit stereo at the output rate, and its callback
// hands over the piece's own samples; after its end the next check starts it
// over from the top.
TEST_F(MusicChoiceTest, BuiltInStreamHandsOverThePieceAndStartsOverAfterItsEnd) {
    constexpr int32_t kFrames = 3000;
    std::vector<int16_t> expected(2 * kFrames);
    synth::Soundtrack reference;
    reference.render(expected.data(), kFrames);
    std::vector<int16_t> got(2 * kFrames);

    MusicStream music;
    music.source = MusicSource::BuiltIn;
    // A flight started late: 40 ms before the piece's end.
    music.firstStartMs = static_cast<uint32_t>(int64_t{synth::Soundtrack::lengthFrames()} * 1000 / 44100 - 40);
    fake::platform().procCreateResults = {9, 10};
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names(), startThen({"BASS_StreamCreate", "BASS_StreamPlay"}));
    EXPECT_EQ(fake::platform().calls[3].args, (std::vector<int64_t>{44100, 2, 0, 1}));
    ASSERT_NE(fake::platform().streamProc, nullptr);
    const DWORD last = fake::platform().streamProc(9, got.data(), 4 * kFrames, fake::platform().streamProcUser);
    EXPECT_NE(last & BASS_STREAMPROC_END, 0u);
    EXPECT_LT(last & ~BASS_STREAMPROC_END, 4u * kFrames);
    EXPECT_GT(last & ~BASS_STREAMPROC_END, 0u);

    // Reported ended (the fake says inactive), it starts over from the top.
    fake::platform().calls.clear();
    music.startIfIdle();
    EXPECT_EQ(fake::platform().names(), startThen({"BASS_StreamCreate", "BASS_StreamPlay"}));
    EXPECT_EQ(music.handle, 10u);
    EXPECT_EQ(fake::platform().streamProc(10, got.data(), 4 * kFrames, fake::platform().streamProcUser), 4u * kFrames);
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace glyph
