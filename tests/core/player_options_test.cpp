// The player's command line: every option, its values and its mistakes, and
// how the automatic colour choice reads the terminal's word for itself.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/player_options.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/timeline.h"

namespace glyph {
namespace {

// One table row: the arguments after the program name, the outcome parsing must give, and text the
// error message must contain.
struct OptionCase {
    std::vector<const char*> args;
    ParseOutcome outcome;
    const char* errorPart;  // for errors: part of the one-line message
};

// Puts a program name in front, as argv[0] would be, and hands the count and the array to
// parsePlayerOptions. The vector is taken by value, so the insert leaves the caller's list alone,
// and its pointers live until the call returns.
ParsedCommandLine parse(std::vector<const char*> args) {
    args.insert(args.begin(), "glyphmotor");
    return parsePlayerOptions(static_cast<int>(args.size()), args.data());
}

// --help still wins after other options. --start is only read here as text: "100000000" and "12x"
// both give Play, because the range check waits for startRefusal and the scene's limit. A value
// glued with '=' to a flag that takes none is an error. "-start=1", with one dash, counts as
// unknown and is printed whole.
TEST(PlayerOptions, OutcomesAndMessages) {
    const OptionCase cases[] = {
        {{}, ParseOutcome::Play, ""},
        {{"--help"}, ParseOutcome::Help, ""},
        {{"--size", "fit", "--help"}, ParseOutcome::Help, ""},
        {{"--version"}, ParseOutcome::Version, ""},
        {{"--bogus"}, ParseOutcome::Error, "unknown option --bogus"},
        // A bare path is a model to explore.
        {{"model.glb"}, ParseOutcome::Play, ""},
        {{"a.glb", "b.obj"}, ParseOutcome::Error, "one model at a time, not \"b.obj\""},
        {{"--scene", "s.txt", "m.glb"}, ParseOutcome::Error, "a model and --scene s.txt cannot be played together"},
        {{"--explore=yes"}, ParseOutcome::Error, "--explore takes no value"},
        {{"--record"}, ParseOutcome::Error, "--record needs a value"},
        {{"--record="}, ParseOutcome::Error, "--record needs a file name"},
        {{"--scene"}, ParseOutcome::Error, "--scene needs a value"},
        {{"--scene", ""}, ParseOutcome::Error, "--scene needs a file name"},
        {{"--start", "7200"}, ParseOutcome::Play, ""},
        // Start frames are checked against the scene once it is known.
        {{"--start", "100000000"}, ParseOutcome::Play, ""},
        {{"--start", "12x"}, ParseOutcome::Play, ""},
        {{"--start=411"}, ParseOutcome::Play, ""},
        {{"--size=fit", "--color=16", "--music=a.ogg", "--scene=s.txt"}, ParseOutcome::Play, ""},
        {{"--scene="}, ParseOutcome::Error, "--scene needs a file name"},
        {{"--music="}, ParseOutcome::Error, "--music needs a file name"},
        {{"--size="}, ParseOutcome::Error, "auto, exact, fit or fill, not \"\""},
        {{"--size=huge"}, ParseOutcome::Error, "auto, exact, fit or fill, not \"huge\""},
        {{"--no-music=yes"}, ParseOutcome::Error, "--no-music takes no value"},
        {{"--help=me"}, ParseOutcome::Error, "--help takes no value"},
        {{"--bogus=1"}, ParseOutcome::Error, "unknown option --bogus"},
        {{"-start=1"}, ParseOutcome::Error, "unknown option -start=1"},
        {{"--size", "huge"}, ParseOutcome::Error, "auto, exact, fit or fill"},
        {{"--color", "256"}, ParseOutcome::Error, "auto, 16, console or true"},
        {{"--overlay", "yes"}, ParseOutcome::Error, "--overlay takes on or off, not \"yes\""},
        {{"--overlay"}, ParseOutcome::Error, "--overlay needs a value"},
        {{"--overlay=off"}, ParseOutcome::Play, ""},
        {{"--threads", "0"}, ParseOutcome::Error, "--threads takes a whole number from 1 to 64, not '0'"},
        {{"--threads"}, ParseOutcome::Error, "--threads needs a value"},
        {{"--threads=1"}, ParseOutcome::Play, ""},
    };
    for (const OptionCase& c : cases) {
        const ParsedCommandLine parsed = parse(c.args);
        // Only the first argument labels a failing row, and several rows begin with the same flag,
        // so a failure must be matched to the table by its other values.
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
        EXPECT_EQ(parsed.outcome, c.outcome);
        // The error text must contain the row's fragment.
        EXPECT_NE(parsed.error.find(c.errorPart), std::string::npos) << parsed.error;
        // Every message must fit on one line.
        EXPECT_EQ(parsed.error.find('\n'), std::string::npos);
    }
}

// Explore mode comes from three sources: the --explore flag, --record with its output path, or a
// bare model path. "--start=5" before the model shows that other options still apply when a model
// turns exploring on.
TEST(PlayerOptions, ExploringIsAskedForByTheFlagARecordingOrAModel) {
    EXPECT_FALSE(parse({}).options.explore);
    EXPECT_TRUE(parse({"--explore"}).options.explore);
    const ParsedCommandLine recorded = parse({"--record", "out.txt"});
    EXPECT_TRUE(recorded.options.explore);
    EXPECT_EQ(recorded.options.recordPath, "out.txt");
    const ParsedCommandLine model = parse({"--start=5", "city.glb"});
    EXPECT_TRUE(model.options.explore);
    EXPECT_EQ(model.options.modelPath, "city.glb");
    EXPECT_EQ(model.options.startFrame, 5);
}

TEST(PlayerOptions, ValuesReachTheOptions) {
    // Each value as the next argument and after '=': the same options. The
    // value after '=' is everything up to the end, '=' included.
    const std::vector<std::vector<const char*>> spellings = {
        {"--scene", "my=.txt", "--music", "/tmp/a.ogg", "--no-music", "--start", "411", "--size", "fill", "--color",
         "true"},
        {"--scene=my=.txt", "--music=/tmp/a.ogg", "--no-music", "--start=411", "--size=fill", "--color=true"},
    };
    for (const auto& args : spellings) {
        const ParsedCommandLine parsed = parse(args);
        ASSERT_EQ(parsed.outcome, ParseOutcome::Play);
        EXPECT_EQ(parsed.options.scenePath, "my=.txt");
        EXPECT_EQ(parsed.options.musicPath, "/tmp/a.ogg");
        // --no-music switches music off, yet the --music path is still kept.
        EXPECT_FALSE(parsed.options.music);
        EXPECT_EQ(parsed.options.startFrame, 411);
        EXPECT_EQ(parsed.options.size, SizeMode::Fill);
        EXPECT_EQ(parsed.options.color, ColorMode::True);
    }
    // With no arguments the size and colour are automatic and music is on. No overlay choice is
    // made: the optional stays empty, unlike an explicit off. Threads stay 0, which no option can
    // give, since --threads accepts only 1 to 64.
    const ParsedCommandLine defaults = parse({});
    EXPECT_EQ(defaults.options.size, SizeMode::Auto);
    EXPECT_EQ(defaults.options.color, ColorMode::Auto);
    EXPECT_TRUE(defaults.options.music);
    EXPECT_FALSE(defaults.options.overlay.has_value());
    EXPECT_EQ(parse({"--overlay", "off"}).options.overlay, false);
    EXPECT_EQ(parse({"--overlay=on"}).options.overlay, true);
    EXPECT_EQ(defaults.options.threads, 0);
    EXPECT_EQ(parse({"--threads", "1"}).options.threads, 1);
}

// resolveColorMode turns Auto into Console when the colour variable reads "truecolor" or "24bit",
// and into Ansi16 for any other value here or for none. An explicit mode passes through, so Ansi16
// stays Ansi16 even under "truecolor". Auto never yields True in these rows.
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

// "auto" leaves the glyph option empty, the same as no flag, so the terminal decides later. An
// unknown name is an error that lists the five accepted names.
TEST(PlayerOptions, GlyphsAsAskedOrFromTheKnownTerminals) {
    EXPECT_EQ(parse({"--glyphs", "octant"}).options.glyphs, GlyphMode::Octant);
    EXPECT_EQ(parse({"--glyphs=half"}).options.glyphs, GlyphMode::Half);
    EXPECT_FALSE(parse({"--glyphs", "auto"}).options.glyphs.has_value());
    EXPECT_FALSE(parse({}).options.glyphs.has_value());
    const ParsedCommandLine bad = parse({"--glyphs", "braille"});
    EXPECT_EQ(bad.outcome, ParseOutcome::Error);
    EXPECT_NE(bad.error.find("--glyphs takes auto, half, quadrant, sextant or octant"), std::string::npos);
    // resolveGlyphMode takes the request, then the terminal program name, then the terminal type.
    // An explicit request wins even on a known terminal. Without one, these rows pick Sextant for
    // "xterm-kitty" and "foot-extra" by type, and for WezTerm and ghostty by program, even beside
    // a generic xterm type. Everything else gives Half, including both names missing.
    struct Case {
        std::optional<GlyphMode> requested;
        const char* termProgram;
        const char* term;
        GlyphMode resolved;
    } cases[] = {
        {std::nullopt, nullptr, nullptr, GlyphMode::Half},
        {std::nullopt, nullptr, "xterm-256color", GlyphMode::Half},
        {std::nullopt, "Apple_Terminal", "xterm-256color", GlyphMode::Half},
        {std::nullopt, nullptr, "xterm-kitty", GlyphMode::Sextant},
        {std::nullopt, nullptr, "foot-extra", GlyphMode::Sextant},
        {std::nullopt, "WezTerm", "xterm-256color", GlyphMode::Sextant},
        {std::nullopt, "ghostty", nullptr, GlyphMode::Sextant},
        {GlyphMode::Half, nullptr, "xterm-kitty", GlyphMode::Half},
        {GlyphMode::Octant, nullptr, "linux", GlyphMode::Octant},
    };
    for (const Case& c : cases) EXPECT_EQ(resolveGlyphMode(c.requested, c.termProgram, c.term), c.resolved);
}

// The limit the player checks --start against: the parsed file's, or the
// embedded flight's when there is none.
int32_t frameLimitOfFile(const char* text) {
    // Copies the script's bytes up to the first NUL, without the terminator, so a test script
    // cannot hold a zero byte. The return of prepareSceneScript is not looked at; only the
    // timeline's frameLimit is read.
    std::vector<uint8_t> bytes(text, text + std::strlen(text));
    Scene scene;
    prepareSceneScript(bytes, "f.txt", scene);
    return scene.timeline.frameLimit;
}

// Where the flight may begin depends on the scene: the embedded flight's
// 7200 frames, or a script's own "tl" limit. A refusal names the scene's
// own range and the value as it was typed.
TEST(PlayerOptions, StartMustLieBeforeTheScenesFrameLimit) {
    // A script, the --start text, and a fragment the refusal must contain.
    struct Case {
        const char* script;
        const char* start;
        const char* refusal;  // null: accepted
    };
    // A script without "tl" keeps the 7200-frame limit, so 7199 passes and 7200 is refused; "tl
    // 20000" and "tl 50" set 20000 and 50. The range is 0 to the limit minus one. "049" is read as
    // 49 and accepted under 50, while "-1", "12x", the empty text and a number too long for any
    // integer are all refused and quoted as typed.
    const Case cases[] = {
        {"n a\r\n\xFF", "7199", nullptr},
        {"n a\r\n\xFF", "7200", "from 0 to 7199 (the scene's last frame), not \"7200\""},
        {"n a\r\n\xFF", "100000000", "from 0 to 7199 (the scene's last frame), not \"100000000\""},
        {"n a\r\n\xFF", "99999999999999999999", "not \"99999999999999999999\""},
        {"n a\r\n\xFF", "-1", "from 0 to 7199 (the scene's last frame), not \"-1\""},
        {"n a\r\n\xFF", "12x", "from 0 to 7199 (the scene's last frame), not \"12x\""},
        {"n a\r\n\xFF", "", "not \"\""},
        {"n a\r\ntl 20000 0\r\ntc 1 1 2\r\n\xFF", "19999", nullptr},
        {"n a\r\ntl 20000 0\r\ntc 1 1 2\r\n\xFF", "20000", "from 0 to 19999"},
        {"tl 50 10\n\xFF", "049", nullptr},
        {"tl 50 10\n\xFF", "50", "from 0 to 49"},
        {"\xFF", "0", nullptr},
        // The loader reads a line of any length whole; so must this.
        {"tl            " "                                                                "
         "                                                                 50 10\r\n\xFF",
         "50", "from 0 to 49"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.script << " from " << c.start);
        // Every start text first parses as Play. Only startRefusal, given the options and the
        // file's limit, judges it, and it returns no text to accept.
        const ParsedCommandLine parsed = parse({"--start", c.start});
        ASSERT_EQ(parsed.outcome, ParseOutcome::Play);
        const auto refusal = startRefusal(parsed.options, frameLimitOfFile(c.script));
        // A refusal appears exactly when the row expects one. It always starts with "--start takes
        // a frame number " and fits on one line.
        ASSERT_EQ(refusal.has_value(), c.refusal != nullptr);
        if (refusal) {
            EXPECT_NE(refusal->find("--start takes a frame number "), std::string::npos) << *refusal;
            EXPECT_NE(refusal->find(c.refusal), std::string::npos) << *refusal;
            EXPECT_EQ(refusal->find('\n'), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace glyph
