// The player's command line: every option, its values and its mistakes, and
// how the automatic colour choice reads the terminal's word for itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/player_options.h"
#include "scene/timeline.h"

namespace glyph {
namespace {

struct OptionCase {
    std::vector<const char*> args;
    ParseOutcome outcome;
    const char* errorPart;  // for errors: part of the one-line message
};

ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "glyphmotor");
    return parsePlayerOptions(static_cast<int>(args.size()), args.data());
}

TEST(PlayerOptions, OutcomesAndMessages) {
    const OptionCase cases[] = {
        {{}, ParseOutcome::Play, ""},
        {{"--help"}, ParseOutcome::Help, ""},
        {{"--size", "fit", "--help"}, ParseOutcome::Help, ""},
        {{"--version"}, ParseOutcome::Version, ""},
        {{"--bogus"}, ParseOutcome::Error, "unknown option --bogus"},
        {{"scene.txt"}, ParseOutcome::Error, "unknown option scene.txt"},
        {{"--scene"}, ParseOutcome::Error, "--scene needs a value"},
        {{"--scene", ""}, ParseOutcome::Error, "--scene needs a file name"},
        {{"--start", "7200"}, ParseOutcome::Play, ""},
        {{"--start", "100000000"}, ParseOutcome::Error, "0 to 99999999"},
        {{"--start", "-1"}, ParseOutcome::Error, "--start"},
        {{"--start", "12x"}, ParseOutcome::Error, "--start"},
        {{"--start", "99999999999"}, ParseOutcome::Error, "--start"},
        {{"--size", "huge"}, ParseOutcome::Error, "auto, exact, fit or fill"},
        {{"--color", "256"}, ParseOutcome::Error, "auto, 16, console or true"},
        {{"--overlay", "yes"}, ParseOutcome::Error, "--overlay takes on or off, not \"yes\""},
        {{"--overlay"}, ParseOutcome::Error, "--overlay needs a value"},
    };
    for (const OptionCase& c : cases) {
        const ParsedCommandLine parsed = parse(c.args);
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(parsed.outcome, c.outcome);
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

TEST(PlayerOptions, ValuesReachTheOptions) {
    const ParsedCommandLine parsed = parse({"--scene", "my.txt", "--music", "/tmp/a.ogg", "--no-music", "--start",
                                            "411", "--size", "fill", "--color", "true"});
    ASSERT_EQ(parsed.outcome, ParseOutcome::Play);
    EXPECT_EQ(parsed.options.scenePath, "my.txt");
    EXPECT_EQ(parsed.options.musicPath, "/tmp/a.ogg");
    EXPECT_FALSE(parsed.options.music);
    EXPECT_EQ(parsed.options.startFrame, 411);
    EXPECT_EQ(parsed.options.size, SizeMode::Fill);
    EXPECT_EQ(parsed.options.color, ColorMode::True);
    EXPECT_EQ(parse({"--overlay", "off"}).options.overlay, false);
    EXPECT_EQ(parse({"--overlay", "on"}).options.overlay, true);
    const ParsedCommandLine defaults = parse({});
    EXPECT_EQ(defaults.options.overlay, std::nullopt);
    EXPECT_EQ(defaults.options.size, SizeMode::Auto);
    EXPECT_EQ(defaults.options.color, ColorMode::Auto);
    EXPECT_TRUE(defaults.options.music);
}

TEST(PlayerOptions, AutomaticColourFollowsColorterm) {
    struct Case {
        ColorMode requested;
        const char* colorTerm;
        ColorMode resolved;
    } cases[] = {
        {ColorMode::Auto, nullptr, ColorMode::Ansi16},     {ColorMode::Auto, "truecolor", ColorMode::Console},
        {ColorMode::Auto, "24bit", ColorMode::Console},    {ColorMode::Auto, "yes", ColorMode::Ansi16},
        {ColorMode::Ansi16, "truecolor", ColorMode::Ansi16}, {ColorMode::True, nullptr, ColorMode::True},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveColorMode(c.requested, c.colorTerm), c.resolved);
}

// Where the flight may begin depends on the scene: the embedded flight's
// 7200 frames, or a script's own "tl" limit.
TEST(PlayerOptions, StartMustLieBeforeTheScenesFrameLimit) {
    struct Case {
        const char* script;
        int32_t start;
        bool refused;
    };
    const Case cases[] = {
        {"n a\r\n\xFF", 7199, false},
        {"n a\r\n\xFF", 7200, true},
        {"n a\r\ntl 20000 0\r\ntc 1 1 2\r\n\xFF", 19999, false},
        {"n a\r\ntl 20000 0\r\ntc 1 1 2\r\n\xFF", 20000, true},
        {"tl 50 10\n\xFF", 49, false},
        {"tl 50 10\n\xFF", 50, true},
        {"\xFF", 0, false},
        // The loader reads a line of any length whole; so must this.
        {"tl            " "                                                                "
         "                                                                 50 10\r\n\xFF",
         50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.script << " from " << c.start);
        PlayerOptions options;
        options.startFrame = c.start;
        const auto refusal = startRefusal(options, frameLimitOfScript(reinterpret_cast<const uint8_t*>(c.script)));
        EXPECT_EQ(refusal.has_value(), c.refused);
        if (refusal) {
            EXPECT_NE(refusal->find("past the scene's last frame"), std::string::npos) << *refusal;
        }
    }
}

}  // namespace
}  // namespace glyph
