// The command line of glyphmotor-render: accepted forms, refusals with a
// message naming the problem, and the exit status of a run that cannot start.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tests/tools/tool_test_support.h"
#include "tools/render/output_file.h"
#include "tools/render/render_run.h"

namespace glyph::tools {
namespace {

using testing::TempDir;

// Copies the literal arguments into the vector of strings that parseRenderOptions takes, so each
// case can write its command line inline.
ParsedOptions parse(std::initializer_list<const char*> args) {
    return parseRenderOptions(std::vector<std::string>(args.begin(), args.end()));
}

TEST(RenderOptions, ReadsEveryOptionInBothForms) {
    // Mixes both option forms, a separate value ("--frames 0-4/2") and a joined one
    // ("--format=sheet"); the range 0-4/2 steps by two from 0 to 4 and is expected to expand to 0,
    // 2, 4.
    const ParsedOptions p = parse({"--frames", "0-4/2", "--format=sheet", "--out", "pictures", "--scene=s.txt",
                                   "--phase", "even", "--scale=3", "--columns", "4", "--name", "all.png",
                                   "--overlay=off"});
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.overlay, false);
    // Without --overlay the option stays unset (nullopt), which the run can tell apart from an
    // explicit "--overlay=off" giving false.
    EXPECT_EQ(parse({"--frames", "1", "--out", "d"}).options.overlay, std::nullopt);
    EXPECT_EQ(p.options.frames, (std::vector<int32_t>{0, 2, 4}));
    EXPECT_EQ(p.options.format, OutputFormat::Sheet);
    EXPECT_EQ(p.options.outDir, "pictures");
    EXPECT_EQ(p.options.scenePath, "s.txt");
    EXPECT_EQ(p.options.phase, Phase::Even);
    EXPECT_EQ(p.options.scale, 3);
    EXPECT_EQ(p.options.columns, 4);
    EXPECT_EQ(p.options.name, "all.png");
}

// Each format fills in its own phase, scale and name when the line leaves them out. The png and
// ansi formats write one file per frame (frame-00000.png, frame-00000.ans in the failed-write test
// below), so their default name is empty, while sheet, gif and cast write a single named file.
TEST(RenderOptions, DefaultsFollowTheFormat) {
    struct Case {
        const char* format;
        Phase phase;
        int32_t scale;
        const char* name;
    };
    const Case cases[] = {
        {"png", Phase::Blend, 8, ""},
        {"sheet", Phase::Blend, 2, "sheet.png"},
        {"gif", Phase::Blend, 2, "flight.gif"},
        {"ansi", Phase::Odd, 1, ""},
        {"cast", Phase::Blend, 1, "flight.cast"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const ParsedOptions p = parse({"--frames", "1", "--out", "d", "--format", c.format});
        ASSERT_EQ(p.error, "");
        EXPECT_EQ(p.options.phase, c.phase);
        EXPECT_EQ(p.options.scale, c.scale);
        EXPECT_EQ(p.options.name, c.name);
    }
}

// A help or version request is honoured even when the rest of the line is bad, such as an
// unreadable "--frames x" or an unknown "--bogus", and whatever order the arguments come in.
TEST(RenderOptions, HelpAndVersionWinOverEverythingElse) {
    EXPECT_TRUE(parse({"--frames", "x", "--help"}).options.help);
    EXPECT_TRUE(parse({"-h", "--bogus"}).options.help);
    EXPECT_NE(renderUsage().find("--frames"), std::string::npos);
    EXPECT_TRUE(parse({"--bogus", "--version"}).options.version);
    // The first line is what manual page tools read: name, then version.
    EXPECT_EQ(renderVersion().rfind("glyphmotor-render 0.", 0), 0u) << renderVersion();
}

// Each case checks only that the error contains its part, so the rest of the wording may change.
// Some limits show through: an empty --out value counts as missing, and scale 0 and 17 are refused
// while 16 passes the range check. So the sheet of frames 0 to 7200 at scale 16 is refused on its
// total pixel count instead.
TEST(RenderOptions, RefusesBadLinesNamingTheProblem) {
    struct Case {
        std::vector<std::string> args;
        const char* messagePart;
    };
    const Case cases[] = {
        {{"--out", "d"}, "--frames"},
        {{"--frames", "1"}, "--out"},
        {{"--frames", "1", "--out", "d", "--format", "bmp"}, "unknown format 'bmp'"},
        {{"--frames", "2-1", "--out", "d"}, "'2-1'"},
        {{"--frames", "1", "--out", "d", "--bogus"}, "unknown option '--bogus'"},
        {{"--frames", "1", "--out"}, "--out needs a value"},
        {{"--frames", "1", "--out", ""}, "--out needs"},
        {{"--frames", "1", "--out", "d", "--phase", "both"}, "unknown phase 'both'"},
        {{"--frames", "1", "--out", "d", "--scale", "0"}, "--scale"},
        {{"--frames", "1", "--out", "d", "--scale", "17"}, "--scale"},
        {{"--frames", "1", "--out", "d", "--format", "sheet", "--columns", "0"}, "--columns"},
        {{"--frames", "1", "--out", "d", "--hires"}, "--hires only applies to --format raw"},
        {{"--frames", "1", "--out", "d", "--hires=1", "--format", "raw"}, "--hires takes no value"},
        {{"--frames", "1", "--out", "d", "--format", "raw", "--scale", "2"}, "--scale only applies"},
        {{"--frames", "1", "--out", "d", "--format", "raw", "--phase", "odd"}, "--phase does not apply"},
        {{"--frames", "1", "--out", "d", "--columns", "3"}, "--columns only applies"},
        {{"--frames", "1", "--out", "d", "--name", "x.png"}, "--name only applies"},
        {{"--frames", "1", "--out", "d", "--format", "gif", "--name", "a/b.gif"}, "not a path"},
        {{"--frames", "1", "--out", "d", "--format", "ansi", "--phase", "blend"}, "one phase"},
        {{"--frames", "0-7200", "--out", "d", "--format", "sheet", "--scale", "16"}, "million pixels"},
        {{"--frames", "1", "--out", "d", "--overlay", "none"}, "--overlay takes on or off, not 'none'"},
        {{"--frames", "1", "--out", "d", "--glyphs", "braille"}, "unknown glyphs 'braille'"},
        {{"--frames", "1", "--out", "d", "--format", "raw", "--glyphs", "octant"}, "--glyphs other than half"},
        {{"--frames", "1", "--out", "d", "--format", "ansi", "--color", "256"}, "unknown color '256'"},
        {{"--frames", "1", "--out", "d", "--format", "png", "--color", "true"}, "--color applies to"},
        {{"--frames", "1", "--out", "d", "--format", "cast", "--color", "true", "--phase", "odd"}, "no dither phases"},
        {{"--frames", "1", "--out", "d", "--glyphs", "sextant", "--phase", "odd"}, "no dither phases"},
        {{"--frames", "1", "--out", "d", "--format", "cast", "--scale", "2"}, "--scale only applies"},
        {{"--frames", "1", "--out", "d", "--format", "cast", "--name", "../x.cast"}, "not a path"},
    };
    // Calls parseRenderOptions directly, because these argument lists are already vectors of
    // strings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.messagePart);
        const ParsedOptions p = parseRenderOptions(c.args);
        EXPECT_NE(p.error.find(c.messagePart), std::string::npos) << p.error;
    }
}

// runRender is handed options without going through the parser, so this checks that the run itself
// tests the output folder before any frame is rendered. A folder cannot be created inside a plain
// file, so the run must end with kExitUsage and a message about the output folder.
TEST(RenderRun, RefusesOutputThatCannotBeWrittenBeforeRendering) {
    TempDir dir;
    const auto file = dir.path() / "plain-file";
    std::ofstream(file) << "x";
    RenderOptions o;
    o.frames = {0};
    o.format = OutputFormat::Raw;
    o.outDir = (file / "sub").string();  // a folder inside a file
    std::ostringstream errors;
    EXPECT_EQ(runRender(o, errors, false), kExitUsage);
    EXPECT_NE(errors.str().find("output folder"), std::string::npos) << errors.str();
}

// Every format's file meets a full disk while it is written, and a folder
// standing where it should be renamed to. Either way the run ends with
// status 1 naming the file, and nothing is left under the real name or the
// temporary one.
TEST(RenderRun, AFailedWriteEndsWithStatusOneNamingTheFileAndLeavesNoFile) {
    // The full-disk case needs the /dev/full device, which fails every write with ENOSPC, so the
    // test is skipped where it does not exist.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    struct Case {
        OutputFormat format;
        const char* file;
    };
    const Case cases[] = {
        {OutputFormat::Raw, "frame-00000.raw"}, {OutputFormat::Png, "frame-00000.png"},
        {OutputFormat::Ansi, "frame-00000.ans"}, {OutputFormat::Sheet, "sheet.png"},
        {OutputFormat::Gif, "flight.gif"},       {OutputFormat::Cast, "flight.cast"},
    };
    // For a full disk, the temporary path for the target is made a link to /dev/full, so the
    // format's writes go to the device and fail. For the other case, a folder sits at the target's
    // own name, so moving the finished file into place fails with EISDIR.
    for (const bool diskFull : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.file) + (diskFull ? " on a full disk" : " behind a folder"));
            TempDir dir;
            const auto target = dir.path() / c.file;
            if (diskFull) {
                std::filesystem::create_symlink("/dev/full", OutputFile::temporaryPathFor(target));
            } else {
                std::filesystem::create_directory(target);
            }
            RenderOptions o;
            o.frames = {0};
            o.format = c.format;
            o.outDir = dir.path().string();
            o.scale = 8;  // files larger than the stream's buffer fail inside the libraries
            o.name = c.file;
            std::ostringstream errors;
            EXPECT_EQ(runRender(o, errors, false), kExitWriteFailed);
            // The real file and the system's reason, never the hidden
            // temporary name or a library's own text.
            if (diskFull) {
                // The whole error stream is compared, so it must hold exactly one line with the
                // tool's name, the target path and the system's reason.
                EXPECT_EQ(errors.str(), "glyphmotor-render: " + target.string() + ": " + std::strerror(ENOSPC) + "\n");
            } else {
                EXPECT_EQ(errors.str(), "glyphmotor-render: " + target.string() + ": " + std::strerror(EISDIR) + "\n");
            }
            // In the folder case the target still exists as a directory, so the check asks for a
            // regular file and not for mere existence.
            EXPECT_EQ(std::filesystem::is_regular_file(target), false);
            // Any entry whose name ends in ".partial" counts as a leftover temporary file, whether
            // it is the dangling link or a file.
            int leftOver = 0;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                leftOver += entry.path().filename().string().ends_with(".partial") ? 1 : 0;
            }
            EXPECT_EQ(leftOver, 0);
        }
    }
}

// The scene is parsed and validated before any output is written, and a bad scene ends the run
// with kExitUsage.
TEST(RenderRun, RefusesAnInvalidSceneWithTheValidatorsMessage) {
    TempDir dir;
    const auto scene = dir.path() / "broken.txt";
    // Line 7 names vertex 5 of a one-vertex mesh.
    std::ofstream(scene, std::ios::binary) << "mc 1\r\nd 0\r\nn Box01\r\nvc 1\r\nic 1\r\nv 0 0 0\r\ni 0 0 5\r\nmr 0\r\n";
    RenderOptions o;
    o.frames = {0};
    o.format = OutputFormat::Raw;
    o.outDir = (dir.path() / "out").string();
    o.scenePath = scene.string();
    std::ostringstream errors;
    EXPECT_EQ(runRender(o, errors, false), kExitUsage);
    EXPECT_EQ(errors.str().rfind(scene.string() + ":7:", 0), 0u) << errors.str();
    // The out folder does not exist beforehand, and no frame file may appear in it after the
    // refusal.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out" / "frame-00000.raw"));
}

}  // namespace
}  // namespace glyph::tools
