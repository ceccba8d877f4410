// Which console calls the player makes for each mode: the classic modes
// never ask for terminal sequences and keep the console's own sequence
// call for call; the other modes ask once, before the console is opened,
// and make the same calls whatever the console answers (on Windows they go
// to the terminal layer when it said yes, to the console's own calls when
// it said no).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/flight.h"
#include "app/player.h"
#include "app/player_options.h"
#include "platform/fake/fake_platform.h"

namespace glyph {
namespace {

using Names = std::vector<std::string>;

// The environment that auto modes read, cleared so auto is the console's 16
// colours and the half block, as on a Windows console.
class TerminalLayerChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : kAutoVariables) {
            const char* value = std::getenv(name);
            saved_.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
        fake::reset();
        fake::platform().logClock = false;
        fake::platform().logKeyboard = false;
    }
    void TearDown() override {
        fake::reset();
        for (size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i]) setenv(kAutoVariables[i], saved_[i]->c_str(), 1);
        }
    }

    // The calls of a flight that ends after six passes: frame 0 is
    // rendered on the fifth.
    std::vector<fake::Call> callsOfAFlight(std::vector<const char*> args, BOOL consoleAnswer) {
        args.insert(args.begin(), "glyphmotor");
        const ParsedCommandLine parsed = parsePlayerOptions(static_cast<int>(args.size()), args.data());
        EXPECT_EQ(parsed.outcome, ParseOutcome::Play) << parsed.error;
        player.reset();  // its teardown's calls belong to no flight here
        fake::platform().calls.clear();
        player = std::make_unique<Player>();
        fake::platform().virtualTerminalResult = consoleAnswer;
        int keyChecks = 0;
        fake::platform().keyHook = [&keyChecks] { return ++keyChecks > 6; };
        playFlight(*player, parsed.options, nullptr);
        return fake::platform().calls;
    }

    static constexpr const char* kAutoVariables[] = {"COLORTERM", "TERM_PROGRAM", "TERM"};
    std::vector<std::optional<std::string>> saved_;
    std::unique_ptr<Player> player;
};

Names namesOf(const std::vector<fake::Call>& calls) {
    Names names;
    for (const fake::Call& call : calls) names.push_back(call.name);
    return names;
}

const Names kClassicOpen = {"CreateConsoleScreenBuffer", "SetConsoleActiveScreenBuffer", "SetConsoleScreenBufferSize",
                            "SetConsoleMode", "SetConsoleTitleA", "FindWindowA", "ShowWindow"};
Names repeated(const Names& pass, int times) {
    Names names;
    for (int i = 0; i < times; ++i) names.insert(names.end(), pass.begin(), pass.end());
    return names;
}

const Names kClassicPresents = repeated({"WriteConsoleOutputA", "SetConsoleCursorInfo"}, 6);

Names join(std::initializer_list<Names> parts) {
    Names names;
    for (const Names& part : parts) names.insert(names.end(), part.begin(), part.end());
    return names;
}

// The classic modes: the console's creation and two classic presents with
// exactly their arguments, and no question about terminal sequences, even
// from a console that would take them.
TEST_F(TerminalLayerChoiceTest, TheClassicModesNeverAskAndKeepTheirSequence) {
    const std::vector<std::vector<const char*>> classic = {
        {"--size", "exact", "--color", "16"}, {"--size=exact"}, {"--size=exact", "--color=auto", "--glyphs=half"}};
    for (const auto& args : classic) {
        for (const BOOL answer : {FALSE, TRUE}) {
            SCOPED_TRACE(::testing::Message() << args.size() << " arguments, console answer " << answer);
            fake::reset();
            fake::platform().logClock = false;
            fake::platform().logKeyboard = false;
            const std::vector<fake::Call> calls = callsOfAFlight(args, answer);
            ASSERT_EQ(namesOf(calls), join({kClassicOpen, kClassicPresents}));
            const int64_t handle = reinterpret_cast<intptr_t>(fake::platform().consoleHandle);
            EXPECT_EQ(calls[0].args, (std::vector<int64_t>{0x40000000, 0, 0, 1, 0}));
            EXPECT_EQ(calls[1].args, (std::vector<int64_t>{handle}));
            EXPECT_EQ(calls[2].args, (std::vector<int64_t>{handle, 80, 50}));
            EXPECT_EQ(calls[3].args, (std::vector<int64_t>{handle, 0}));
            EXPECT_EQ(calls[4].text, "Vorkane Glyphmotor Beta v0.24");
            EXPECT_EQ(calls[6].args[1], 3);
            EXPECT_EQ(calls[7].args, (std::vector<int64_t>{handle, 80, 50, 0, 0, 0, 0, 79, 49}));
            EXPECT_EQ(calls[8].args, (std::vector<int64_t>{handle, 1, 0}));
        }
    }
}

// Auto size with the console's colours keeps the console's own calls too:
// the classic cells on a console of 80 x 50, a fitted picture on others.
TEST_F(TerminalLayerChoiceTest, AutoInTheConsolesColoursNeverAsks) {
    for (const BOOL answer : {FALSE, TRUE}) {
        fake::reset();
        fake::platform().logClock = false;
        fake::platform().logKeyboard = false;
        EXPECT_EQ(namesOf(callsOfAFlight({}, answer)),
                  join({kClassicOpen,
                        repeated({"GetConsoleScreenBufferInfo", "WriteConsoleOutputA", "SetConsoleCursorInfo"}, 6)}));
    }
}

// Every other mode asks once, first of all; the console is then opened
// with the classic creation's calls, and the presents follow the mode.
TEST_F(TerminalLayerChoiceTest, TheOtherModesAskFirstAndPresentTheirPicture) {
    struct Case {
        std::vector<const char*> args;
        Names presents;  // after the console's creation
    } cases[] = {
        {{"--size", "fit"}, repeated({"GetConsoleScreenBufferInfo", "WriteConsoleOutputA", "SetConsoleCursorInfo"}, 6)},
        {{"--size", "fill"}, repeated({"GetConsoleScreenBufferInfo", "WriteConsoleOutputA", "SetConsoleCursorInfo"}, 6)},
        // Console colours: the classic cells, in the colour form set once.
        {{"--color", "console"},
         join({{"SetTerminalColorForm"},
               repeated({"GetConsoleScreenBufferInfo", "WriteConsoleOutputA", "SetConsoleCursorInfo"}, 6)})},
        {{"--size", "exact", "--color", "console"}, join({{"SetTerminalColorForm"}, kClassicPresents})},
        // 24-bit and glyph pictures: once per rendered frame (the blank one
        // first, frame 0 on the sixth pass).
        {{"--color", "true"},
         join({{"GetConsoleScreenBufferInfo", "WriteConsoleOutputTrueColor", "SetConsoleCursorInfo"},
               repeated({"GetConsoleScreenBufferInfo"}, 4),
               {"GetConsoleScreenBufferInfo", "WriteConsoleOutputTrueColor", "SetConsoleCursorInfo"}})},
        {{"--glyphs", "sextant"},
         join({{"GetConsoleScreenBufferInfo", "WriteConsoleOutputGlyphs", "SetConsoleCursorInfo"},
               repeated({"GetConsoleScreenBufferInfo"}, 4),
               {"GetConsoleScreenBufferInfo", "WriteConsoleOutputGlyphs", "SetConsoleCursorInfo"}})},
    };
    for (const Case& c : cases) {
        for (const BOOL answer : {FALSE, TRUE}) {
            SCOPED_TRACE(::testing::Message() << c.args[0] << " " << c.args[1] << ", console answer " << answer);
            fake::reset();
            fake::platform().logClock = false;
            fake::platform().logKeyboard = false;
            const std::vector<fake::Call> calls = callsOfAFlight(c.args, answer);
            EXPECT_EQ(namesOf(calls), join({{"UseVirtualTerminal"}, kClassicOpen, c.presents}));
        }
    }
}

TEST(WantsTerminalLayer, OnlyModesBeyondTheClassicPicture) {
    struct Case {
        SizeMode size;
        ColorMode color;
        GlyphMode glyphs;
        bool wanted;
    } cases[] = {
        {SizeMode::Exact, ColorMode::Ansi16, GlyphMode::Half, false},
        {SizeMode::Auto, ColorMode::Ansi16, GlyphMode::Half, false},
        {SizeMode::Fit, ColorMode::Ansi16, GlyphMode::Half, true},
        {SizeMode::Fill, ColorMode::Ansi16, GlyphMode::Half, true},
        {SizeMode::Exact, ColorMode::Console, GlyphMode::Half, true},
        {SizeMode::Auto, ColorMode::True, GlyphMode::Half, true},
        {SizeMode::Exact, ColorMode::Ansi16, GlyphMode::Quadrant, true},
        {SizeMode::Auto, ColorMode::Ansi16, GlyphMode::Octant, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(wantsTerminalLayer(c.size, c.color, c.glyphs), c.wanted)
            << static_cast<int>(c.size) << " " << static_cast<int>(c.color) << " " << static_cast<int>(c.glyphs);
    }
}

}  // namespace
}  // namespace glyph
