// The frame loop against the fake clock and keyboard: when frames are
// rendered, what each pass does, and how the loop ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/flight.h"
#include "app/player.h"
#include "app/player_options.h"
#include "platform/fake/fake_platform.h"

namespace glyph {
namespace {

struct Rendered {
    int32_t frame;
    float spin;
    DWORD at;
};

class FrameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        fake::platform().logClock = false;
        fake::platform().logKeyboard = false;
    }
    // Runs the loop, recording each rendered frame with the clock at that time.
    int run() {
        return runFrameLoop(*r, [this](int32_t frame, float spin) {
            rendered.push_back({frame, spin, fake::platform().now});
            fake::platform().calls.push_back({"render", {frame}, {}});
        });
    }
    // Ends the loop at the head of pass `pass` (1-based).
    void keyAtPass(int pass) {
        fake::platform().keyHook = [this, pass] { return ++heads >= pass; };
    }
    int presents() const { return fake::platform().count("WriteConsoleOutputA"); }

    std::unique_ptr<Player> r = std::make_unique<Player>();
    std::vector<Rendered> rendered;
    int heads = 0;
};

TEST_F(FrameLoopTest, KeyWaitingAtTheStartEndsAtOnce) {
    keyAtPass(1);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(rendered.empty());
    EXPECT_EQ(presents(), 0);
    EXPECT_EQ(fake::platform().now, 0u);  // not even a sleep
}

TEST_F(FrameLoopTest, KeyDuringAPassEndsAfterThatPassSleptAndPresented) {
    keyAtPass(9);  // eight full passes
    run();
    EXPECT_EQ(presents(), 8);
    EXPECT_EQ(fake::platform().now, 80u);
    // Each pass: (render) then the present, the cursor hidden after it.
    const auto names = fake::platform().names();
    ASSERT_EQ(names.size(), 8u * 2 + 1);
    EXPECT_EQ(names.back(), "SetConsoleCursorInfo");
}

TEST_F(FrameLoopTest, FrameNIsRenderedAtTheFirstPassAfter40TimesNPlus1) {
    keyAtPass(60);
    run();
    ASSERT_GE(rendered.size(), 10u);
    for (size_t i = 0; i < rendered.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rendered[i].frame, static_cast<int32_t>(i));
        // Passes come every 10 ms: the first one strictly after 40 (n + 1).
        EXPECT_EQ(rendered[i].at, 40u * (i + 1) + 10u);
        EXPECT_EQ(rendered[i].spin, 5.0f * (rendered[i].frame + 1));
    }
    // Until the first step is due, the passes present the black frame.
    EXPECT_EQ(fake::platform().names()[0], "WriteConsoleOutputA");
}

TEST_F(FrameLoopTest, TheAudioIsPreparedOnceJustAfterTheFirstPicture) {
    keyAtPass(60);
    run();
    ASSERT_FALSE(rendered.empty());
    // The black frame's presents, then the one of frame 0's pass.
    int presentsOfFirstPicture = 1;
    for (const std::string& name : fake::platform().names()) {
        if (name == "render") break;
        if (name == "WriteConsoleOutputA") ++presentsOfFirstPicture;
    }
    EXPECT_EQ(fake::platform().audioPrepared, 1);
    EXPECT_EQ(fake::platform().presentsBeforeAudioPrepared, presentsOfFirstPicture);
}

TEST_F(FrameLoopTest, WithoutMusicTheAudioIsNotPrepared) {
    r->playMusic = false;
    keyAtPass(60);
    run();
    EXPECT_EQ(fake::platform().audioPrepared, 0);
}

TEST_F(FrameLoopTest, AStallSkipsFramesAndRendersOnlyTheNewest) {
    keyAtPass(40);
    int sleeps = 0;
    fake::platform().onSleep = [&](DWORD) {
        if (++sleeps == 20) fake::platform().now += 200;
    };
    run();
    bool jumped = false;
    for (size_t i = 1; i < rendered.size(); ++i) {
        const int32_t step = rendered[i].frame - rendered[i - 1].frame;
        if (step > 1) {
            EXPECT_TRUE(step == 4 || step == 5) << step;
            jumped = true;
        }
        EXPECT_EQ(rendered[i].spin, 5.0f * (rendered[i].frame + 1));
    }
    EXPECT_TRUE(jumped);
}

TEST_F(FrameLoopTest, EndsAtTheFirstFrameOf7200OrMore) {
    run();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back().frame, 7200);
    EXPECT_EQ(rendered.size(), 7201u);
    // The last frame is still slept on and presented.
    const auto names = fake::platform().names();
    EXPECT_EQ(names[names.size() - 2], "WriteConsoleOutputA");
}

TEST_F(FrameLoopTest, EndsAtTheScenesOwnFrameLimit) {
    r->scene.timeline.frameLimit = 50;  // as a script's timeline block sets it
    run();
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(rendered.back().frame, 50);
    EXPECT_EQ(rendered.size(), 51u);
}

TEST_F(FrameLoopTest, AStallAcrossTheLimitEndsBeyondIt) {
    fake::platform().onSleep = [&](DWORD) {
        if (fake::platform().now == 287950) fake::platform().now += 500;
    };
    run();
    EXPECT_GT(rendered.back().frame, 7200);
    EXPECT_LT(rendered[rendered.size() - 2].frame, 7200);
}

TEST_F(FrameLoopTest, TickCounterWrapsWithoutAHiccup) {
    fake::platform().now = 0xFFFFFF00u;  // wraps after 256 ms
    keyAtPass(200);
    run();
    ASSERT_GT(rendered.size(), 30u);
    for (size_t i = 0; i < rendered.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rendered[i].frame, static_cast<int32_t>(i));
        EXPECT_EQ(static_cast<DWORD>(rendered[i].at - 0xFFFFFF00u), 40u * (i + 1) + 10u);
    }
}

// The music's start check runs after the picture of every rendered frame from
// frame 411 on, and only then.
TEST_F(FrameLoopTest, MusicStartsFromFrame411OnEveryRenderedFrame) {
    r->target.allocate(kSupersample);
    for (int32_t frame = 400; frame <= 420; ++frame) {
        fake::reset();
        playFlightFrame(*r, frame, spinAngleOf(frame));
        EXPECT_EQ(fake::platform().count("BASS_ChannelIsActive"), frame > 410 ? 1 : 0) << frame;
    }
}

// The music file the user named is still the one opened long after the
// options that named it are gone: the player outlives them.
TEST_F(FrameLoopTest, MusicPathOutlivesTheOptionsThatNamedIt) {
    const std::string path = "/a/folder/deep/enough/to/need/the/heap/piece.ogg";
    {
        PlayerOptions options;
        options.musicPath = path;
        keyAtPass(1);
        EXPECT_EQ(playFlight(*r, options, nullptr), 0);
    }
    fake::platform().calls.clear();
    r->music.startIfIdle();
    ASSERT_EQ(fake::platform().count("BASS_StreamCreateFile"), 1);
    for (const fake::Call& call : fake::platform().calls) {
        if (call.name == "BASS_StreamCreateFile") {
            EXPECT_EQ(call.text, path);
        }
    }
}

}  // namespace
}  // namespace glyph
