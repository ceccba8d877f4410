// The explore mode's loop over the fake platform: keys arrive as console
// input events at set times; the music is paused, resumed and moved with
// the flight, the input's mode is set for the mouse and given back, and q
// ends the loop with status 0.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/explore_flight.h"
#include "app/player.h"
#include "app/player_options.h"
#include "platform/fake/fake_platform.h"

namespace glyph {
namespace {

INPUT_RECORD key(WORD virtualKey, char character) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = TRUE;
    r.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    r.Event.KeyEvent.uChar.AsciiChar = character;
    return r;
}

const fake::Call* firstCall(const std::string& name, size_t from = 0) {
    const auto& calls = fake::platform().calls;
    for (size_t i = from; i < calls.size(); ++i)
        if (calls[i].name == name) return &calls[i];
    return nullptr;
}

TEST(ExploreLoopTest, TheMusicFollowsPauseResumeAndSeekAndQEnds) {
    fake::reset();
    fake::Platform& p = fake::platform();
    p.logClock = false;
    p.logKeyboard = false;
    p.createResults = {7};
    p.isActiveHook = [](DWORD handle) -> DWORD { return handle == 7 ? 1 : 0; };
    struct Timed {
        DWORD at;
        INPUT_RECORD event;
    };
    std::vector<Timed> script = {{400, key(VK_SPACE, ' ')},
                                 {800, key(VK_SPACE, ' ')},
                                 {1000, key(0, ']')},
                                 {1200, key('Q', 'q')}};
    p.onInputCheck = [&] {
        while (!script.empty() && p.now >= script.front().at) {
            p.inputEvents.push_back(script.front().event);
            script.erase(script.begin());
        }
    };
    auto player = std::make_unique<Player>();
    PlayerOptions options;
    options.startFrame = 500;
    options.explore = true;
    EXPECT_EQ(exploreFlight(*player, options, nullptr, nullptr), 0);

    // The input's mode: read, set for the mouse, given back.
    const fake::Call* set = firstCall("SetConsoleMode", 0);
    while (set != nullptr && set->args[0] != reinterpret_cast<intptr_t>(p.inputHandle))
        set = firstCall("SetConsoleMode", static_cast<size_t>(set - p.calls.data()) + 1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->args[1], ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT);
    EXPECT_EQ(p.calls.back().name, "SetConsoleMode");
    EXPECT_EQ(p.calls.back().args[1], p.inputMode);

    // Started at frame 500, the music begins 89 frames in; then it is held,
    // let go, and moved five seconds on.
    const fake::Call* start = firstCall("BASS_ChannelSetPosition");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->args[1], int64_t{89} * 40 * 44100 * 4 / 1000);
    const fake::Call* pause = firstCall("BASS_ChannelPause");
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->args[0], 7);
    const size_t afterPause = static_cast<size_t>(pause - p.calls.data());
    const fake::Call* resume = firstCall("BASS_ChannelPlay", afterPause);
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->args, (std::vector<int64_t>{7, FALSE}));
    const fake::Call* seek = firstCall("BASS_ChannelSetPosition", static_cast<size_t>(resume - p.calls.data()));
    ASSERT_NE(seek, nullptr);
    // Paused from about frame 509 to 519, then on to about 524 and 125 more.
    const int64_t seconds = seek->args[1] / (44100 * 4);
    EXPECT_GE(seconds, 8);
    EXPECT_LE(seconds, 9);
    EXPECT_GE(p.now, 1200u);
    EXPECT_LT(p.now, 1260u);
}

}  // namespace
}  // namespace glyph
