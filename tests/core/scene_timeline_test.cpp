// The timeline block of a script: what the validator refuses in it, what the
// loader makes of it, and that a script without it keeps the embedded
// flight's timeline.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scene/frame_view.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_validator.h"
#include "scene_script_builder.h"

namespace glyph {
namespace {

using test::bytesOf;
using test::sceneScript;
using test::validate;


void load(Scene& scene, const std::string& script) {
    ASSERT_EQ(validate(script), std::nullopt);
    SceneLoader loader;
    loader.load(&scene, bytesOf(script));
}

TEST(SceneTimeline, BlockRefusals) {
    struct Case {
        const char* what;
        std::string script;
        const char* message;
    };
    const Case cases[] = {
        {"row before the block opens", sceneScript({"tc 0 1000 2000", "tl 10 10"}),
         "s.txt:1: \"tc\" line before the \"tl\" line"},
        {"flash before the block opens", sceneScript({"tf 0 1 1"}), "s.txt:1: \"tf\" line before the \"tl\" line"},
        {"second block", sceneScript({"tl 10 10", "tl 20 20"}), "s.txt:2: a second \"tl\" line"},
        {"field missing", sceneScript({"tl 10"}), "s.txt:1: \"tl\" needs the frame limit and the fixed-camera frame"},
        {"limit of 0", sceneScript({"tl 0 0"}), "s.txt:1: frame limit 0 outside 1 to 100000000"},
        {"limit beyond the bound", sceneScript({"tl 100000001 0"}), "s.txt:1: frame limit 100000001 outside 1 to 100000000"},
        {"negative fixed-camera frame", sceneScript({"tl 10 -1"}), "s.txt:1: fixed-camera frame -1 outside 0 to 100000000"},
        {"clipping rows out of order", sceneScript({"tl 10 10", "tc 5 1000 2000", "tc 5 1000 3000"}),
         "s.txt:3: clipping frame 5 not after the previous row's 5"},
        {"near of 0", sceneScript({"tl 10 10", "tc 0 0 2000"}),
         "s.txt:2: near distance 0 (negative keeps the near distance in force)"},
        {"far before near", sceneScript({"tl 10 10", "tc 0 3000 2000"}), "s.txt:2: far distance not beyond the near distance"},
        {"far not positive", sceneScript({"tl 10 10", "tc 0 -1000 -5"}), "s.txt:2: far distance not beyond the near distance"},
        {"infinite far", sceneScript({"tl 10 10", "tc 0 1000 inf"}), "s.txt:2: clipping distance not a finite number"},
        {"clipping fields missing", sceneScript({"tl 10 10", "tc 0 1000"}),
         "s.txt:2: \"tc\" needs a frame, a near and a far distance"},
        {"flash range reversed", sceneScript({"tl 10 10", "tf 9 3 1"}),
         "s.txt:2: flash frames 9 to 3 not an ordered range in 0 to 100000000"},
        // Long enough to cover the previous line, or its stale bytes would be read.
        {"flash fields missing", sceneScript({"tl 10 10", "tf 100 200"}),
         "s.txt:2: \"tf\" needs a first frame, a last frame and a flag word"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(validate(c.script).value_or("accepted"), c.message);
    }
}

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

TEST(SceneTimeline, BlockReplacesEveryTable) {
    Scene scene;
    load(scene, sceneScript({"m 1000 0 0", "m 0 1000 0", "m 0 0 1000", "m 7000 8000 9000", "c 2000 100000 1000",
                             "cp 1000 0 0", "cp 2000 0 0", "cp 3000 0 0", "tl 40 2", "tc 10 -1000 50000",
                             "tc 20 500 60000", "tf 3 4 16777216"}));
    EXPECT_EQ(scene.timeline.frameLimit, 40);
    EXPECT_EQ(scene.timeline.fixedCameraAfter, 2);
    struct Row {
        int32_t frame;
        float nearPlane, farPlane;
        uint32_t flash;
    };
    const Row rows[] = {
        {0, 2.0f, 100.0f, 0},  {3, 2.0f, 100.0f, 0x01000000u}, {5, 2.0f, 100.0f, 0},
        {11, 2.0f, 50.0f, 0},  {21, 0.5f, 60.0f, 0},           {460, 0.5f, 60.0f, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frame);
        const FrameView view = viewOfFrame(scene, row.frame);
        EXPECT_FLOAT_EQ(view.nearPlane, row.nearPlane);
        EXPECT_FLOAT_EQ(view.farPlane, row.farPlane);
        EXPECT_EQ(flashValue(scene.timeline, row.frame), row.flash);
    }
    // Frame 2 still shows its key; frame 3 the fixed matrix of the "m" lines.
    EXPECT_FLOAT_EQ(viewOfFrame(scene, 2).eye.x, 3.0f);
    EXPECT_FLOAT_EQ(viewOfFrame(scene, 3).eye.x, 7.0f);
}

}  // namespace
}  // namespace glyph
