// The timeline block of a script: what the validator refuses in it, what the
// loader makes of it, and that a script without it keeps the embedded
// flight's timeline.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scene/frame_view.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "scene_script_builder.h"

namespace glyph {
namespace {

using testing::bytesOf;
using testing::sceneScript;
using testing::validate;


// The assertion aborts only this helper, not the calling test, so a refused script shows as a
// failure while the test's later checks still run on the untouched scene.
void load(Scene& scene, const std::string& script) {
    ASSERT_EQ(parseScene(bytesOf(script), script.size(), "s.txt", scene), std::nullopt);
}

// Every row holds exactly its fields, each a decimal number of its kind in
// its own range, judged on the line's own bytes: nothing wraps, nothing is
// read from what a longer line before left in the loader's buffer.
TEST(SceneTimeline, BlockRefusals) {
    // Each case is one whole script and the exact text of its refusal, line number included.
    struct Case {
        const char* what;
        std::string script;
        std::string message;
    };
    const auto inBlock = [](const std::string& row) { return sceneScript({"tl 100 100", row}); };
    // Shared openings of the messages for a missing field; each case appends the name of the field
    // that is missing.
    const char* const tlWants = "\"tl\" needs the frame limit and the fixed-camera frame; ";
    const char* const tcWants = "\"tc\" needs a frame, a near and a far distance; ";
    // 4294967396 is 2^32 + 100 and 4294967346 is 2^32 + 50, so 32-bit reading would give a valid
    // block; they are refused as written. A "tc" row with a negative near keeps the near in force,
    // and that near is judged against the last lens line of the script, even one below the row. An
    // overlong field is quoted cut short with an ellipsis.
    const Case cases[] = {
        {"row before the block opens", sceneScript({"tc 0 1000 2000", "tl 10 10"}),
         "s.txt:1: \"tc\" line before the \"tl\" line"},
        {"flash before the block opens", sceneScript({"tf 0 1 1"}), "s.txt:1: \"tf\" line before the \"tl\" line"},
        {"overlay before the block opens", sceneScript({"to 0", "tl 10 10"}),
         "s.txt:1: \"to\" line before the \"tl\" line"},
        {"second block", sceneScript({"tl 10 10", "tl 20 20"}), "s.txt:2: a second \"tl\" line"},
        {"second overlay line", sceneScript({"tl 10 10", "to 1", "to 1"}), "s.txt:3: a second \"to\" line"},
        // The frame limit and the fixed-camera frame.
        {"tl field missing", sceneScript({"tl 5"}), std::string("s.txt:1: ") + tlWants + "the fixed-camera frame is missing"},
        {"tl with a third field", sceneScript({"tl 5 5 5"}),
         "s.txt:1: \"tl\" takes only the frame limit and the fixed-camera frame; \"5\" is one field too many"},
        {"tl fraction", sceneScript({"tl 5 5.5"}), "s.txt:1: fixed-camera frame \"5.5\" is not a decimal integer"},
        {"tl values that wrap to 100 and 50", sceneScript({"tl 4294967396 4294967346"}),
         "s.txt:1: frame limit 4294967396 outside 1 to 100000000"},
        {"tl limit past 31 bits", sceneScript({"tl 2147483648 5"}),
         "s.txt:1: frame limit 2147483648 outside 1 to 100000000"},
        {"tl limit of 0", sceneScript({"tl 0 0"}), "s.txt:1: frame limit 0 outside 1 to 100000000"},
        {"tl limit beyond the bound", sceneScript({"tl 100000001 0"}), "s.txt:1: frame limit 100000001 outside 1 to 100000000"},
        {"negative fixed-camera frame", sceneScript({"tl 10 -1"}), "s.txt:1: fixed-camera frame -1 outside 0 to 100000000"},
        {"tl field the length of a line", sceneScript({"tl 1 " + std::string(40, '9')}),
         "s.txt:1: fixed-camera frame 999999999999999999999999... outside 0 to 100000000"},
        // Clipping rows.
        {"tc with a fourth field", inBlock("tc 3 1000 2000 5"),
         "s.txt:2: \"tc\" takes only a frame, a near and a far distance; \"5\" is one field too many"},
        {"tc fractional frame", inBlock("tc 3.5 1000 2000"), "s.txt:2: clipping frame \"3.5\" is not a decimal integer"},
        {"tc with two fields", inBlock("tc 1 2"), std::string("s.txt:2: ") + tcWants + "the far distance is missing"},
        {"tc far missing", inBlock("tc 3 1000"), std::string("s.txt:2: ") + tcWants + "the far distance is missing"},
        {"tc near missing", inBlock("tc 3"), std::string("s.txt:2: ") + tcWants + "the near distance is missing"},
        {"tc infinite far", inBlock("tc 0 1000 inf"), "s.txt:2: far distance \"inf\" is not a decimal number"},
        {"tc far beyond a float", inBlock("tc 0 1000 1e39"), "s.txt:2: far distance \"1e39\" is beyond the range of a float"},
        {"tc negative frame", inBlock("tc -1 1000 2000"), "s.txt:2: clipping frame -1 outside 0 to 100000000"},
        {"clipping rows out of order", sceneScript({"tl 10 10", "tc 5 1000 2000", "tc 5 1000 3000"}),
         "s.txt:3: clipping frame 5 not after the previous row's 5"},
        {"near of 0", inBlock("tc 0 0 2000"), "s.txt:2: near distance 0 (negative keeps the near distance in force)"},
        {"far before near", inBlock("tc 0 3000 2000"), "s.txt:2: far distance not beyond the near distance"},
        {"far not positive", inBlock("tc 0 -1000 -5"), "s.txt:2: far distance not beyond the near distance"},
        // A row that keeps the near distance in force needs a far one beyond it.
        {"kept near of an earlier row", sceneScript({"tl 10 10", "tc 0 5000 9000", "tc 1 -1 4000"}),
         "s.txt:3: far distance not beyond the near distance in force, which this row keeps"},
        {"kept near of the lens", sceneScript({"tl 10 10", "tc 0 -1 40000", "tc 1 5000 9000", "c 50000 2550000 785"}),
         "s.txt:2: far distance not beyond the lens's near distance, which this row keeps"},
        {"kept near of the last lens line", sceneScript({"c 1000 2550000 785", "tl 10 10", "tc 0 -1 40000",
                                                         "c 50000 2550000 785"}),
         "s.txt:3: far distance not beyond the lens's near distance, which this row keeps"},
        // Flash rows. "tl 100 100" leaves "100" behind the CR of "tf 0 1".
        {"tf word from stale bytes", inBlock("tf 0 1"),
         "s.txt:2: \"tf\" needs a first frame, a last frame and a flag word; the flag word is missing"},
        {"tf word past 32 bits", inBlock("tf 0 1 4294967296"), "s.txt:2: flag word 4294967296 outside 0 to 4294967295"},
        {"tf negative word", inBlock("tf 0 1 -1"), "s.txt:2: flag word -1 outside 0 to 4294967295"},
        {"tf with a fourth field", inBlock("tf 0 1 2 3"),
         "s.txt:2: \"tf\" takes only a first frame, a last frame and a flag word; \"3\" is one field too many"},
        {"tf hexadecimal word", inBlock("tf 0 1 0xFF"), "s.txt:2: flag word \"0xFF\" is not a decimal integer"},
        {"tf fractional word", inBlock("tf 0 1 2.0"), "s.txt:2: flag word \"2.0\" is not a decimal integer"},
        {"tf last frame past the bound", inBlock("tf 0 100000001 1"),
         "s.txt:2: last flash frame 100000001 outside 0 to 100000000"},
        {"flash range reversed", inBlock("tf 9 3 1"), "s.txt:2: flash frames 9 to 3 not in increasing order"},
        // The overlay line.
        {"to without its flag", inBlock("to "), "s.txt:2: \"to\" needs the overlay flag, 0 or 1; the overlay flag is missing"},
        {"to flag of 2", inBlock("to 2"), "s.txt:2: overlay flag 2 outside 0 to 1"},
        {"to with two flags", inBlock("to 0 1"),
         "s.txt:2: \"to\" takes only the overlay flag, 0 or 1; \"1\" is one field too many"},
        {"to with a word", inBlock("to off"), "s.txt:2: overlay flag \"off\" is not a decimal integer"},
    };
    // value_or turns an accepted script into the text "accepted", so a wrongly accepted case fails
    // with a readable mismatch instead of an empty optional.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(validate(c.script).value_or("accepted"), c.message);
    }
}

// Each row's fields at the ends of their ranges, in every notation the
// format's numbers have.
TEST(SceneTimeline, RowsAtTheirLimitsAreAccepted) {
    // The scripts cover the bounds 1 and 100000000, the kept near of -1, and number forms with a
    // leading plus sign, a leading dot, an exponent, leading zeros, tabs as blanks and a trailing
    // blank.
    const std::string accepted[] = {
        sceneScript({"tl 100000000 100000000", "tc 100000000 -1 1e30", "tf 0 100000000 4294967295", "to 0"}),
        sceneScript({"tl 1 0", "to 1", "tc 0 .5 +2.5e3", "tc 00012 -1000 2000", "tf +3 3 0"}),
        sceneScript({"tl \t7 \t7 ", "tf 1\t2 3"}),
        // Kept near distances: the lens's below the far, then a row's own.
        sceneScript({"c 50000 2550000 785", "tl 10 10", "tc 0 -1 50001", "tc 1 2000 3000", "tc 2 -1 2001"}),
    };
    // nullopt is the parser's acceptance; any refusal text fails the check.
    for (const std::string& script : accepted) EXPECT_EQ(validate(script), std::nullopt);
}

// With no "tl" line, all of the embedded timeline's tables stay in force: its frame limit,
// fixed-camera frame, clipping rows and flashes.
TEST(SceneTimeline, WithoutABlockTheEmbeddedTimelineStands) {
    Scene scene;
    load(scene, sceneScript({"c 50000 2550000 785", "cp 0 0 0", "cp 0 0 0"}));
    const Timeline embedded = Timeline::embedded();
    EXPECT_EQ(scene.timeline.frameLimit, 7200);
    EXPECT_EQ(scene.timeline.fixedCameraAfter, 6900);
    ASSERT_EQ(scene.timeline.clipping.size(), embedded.clipping.size());
    ASSERT_EQ(scene.timeline.flashes.size(), embedded.flashes.size());
    EXPECT_EQ(flashValue(scene.timeline, 460), 0xFF000000u);
    EXPECT_EQ(viewOfFrame(scene, 600).farPlane, 2500.0f);
}

// The lens line sets near 2 and far 100 (2000 and 100000 times 0.001). The row at frame 10 keeps
// that near and sets far 50, and by frame 21 the next row gives near 0.5 and far 60. Those values
// still hold at frame 460, past the frame limit of 40.
TEST(SceneTimeline, BlockReplacesEveryTable) {
    Scene scene;
    load(scene, sceneScript({"m 1000 0 0", "m 0 1000 0", "m 0 0 1000", "m 7000 8000 9000", "c 2000 100000 1000",
                             "cp 1000 0 0", "cp 2000 0 0", "cp 3000 0 0", "tl 40 2", "tc 10 -1000 50000",
                             "tc 20 500 60000", "tf 3 4 16777216"}));
    EXPECT_EQ(scene.timeline.frameLimit, 40);
    EXPECT_EQ(scene.timeline.fixedCameraAfter, 2);
    // A frame to look at, with its expected near and far distances and flash word.
    struct Row {
        int32_t frame;
        float nearPlane, farPlane;
        uint32_t flash;
    };
    // The flash word 16777216 is 0x01000000, shown from frame 3 and gone again by frame 5.
    const Row rows[] = {
        {0, 2.0f, 100.0f, 0},  {3, 2.0f, 100.0f, 0x01000000u}, {5, 2.0f, 100.0f, 0},
        {11, 2.0f, 50.0f, 0},  {21, 0.5f, 60.0f, 0},           {460, 0.5f, 60.0f, 0},
    };
    // Each row reads the view and flash of its frame on the same loaded scene.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        const FrameView view = viewOfFrame(scene, row.frame);
        EXPECT_FLOAT_EQ(view.nearPlane, row.nearPlane);
        EXPECT_FLOAT_EQ(view.farPlane, row.farPlane);
        EXPECT_EQ(flashValue(scene.timeline, row.frame), row.flash);
    }
    // Frame 2 still shows its key; frame 3 the fixed matrix of the "m" lines.
    EXPECT_FLOAT_EQ(viewOfFrame(scene, 2).eye.x, 3.0f);
    // After frame 2 the fixed camera holds, and its eye x of 7 is the 7000 translation of the "m"
    // lines.
    EXPECT_FLOAT_EQ(viewOfFrame(scene, 3).eye.x, 7.0f);
}

// Only a "to 0" line hides the triangles. A script without a block or without a "to" line shows
// them, and a "to" line anywhere in the block applies.
TEST(SceneTimeline, OverlayLineSwitchesTheTriangles) {
    struct Case {
        std::string script;
        bool shown;
    };
    // Cases without the block, with a bare block, and with "to" before or after other rows.
    const Case cases[] = {
        {sceneScript({"mc 0"}), true},
        {sceneScript({"tl 10 10"}), true},
        {sceneScript({"tl 10 10", "to 0"}), false},
        {sceneScript({"tl 10 10", "tf 1 2 3", "to 1"}), true},
        {sceneScript({"tl 10 10", "to 0", "tc 1 -1000 2000"}), false},
    };
    // Each script loads into a fresh scene, so no flag carries over from the previous case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Scene scene;
        load(scene, c.script);
        EXPECT_EQ(scene.timeline.showOverlay, c.shown);
    }
}

}  // namespace
}  // namespace glyph
