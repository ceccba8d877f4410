// What the render tool takes from a scene's timeline block: where the
// player's clock stops, for casts, and whether the spinning triangles show,
// which --overlay overrides as the player's option does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/tool_test_support.h"
#include "tools/render/present_schedule.h"
#include "tools/render/render_run.h"

namespace glyph::tools {
namespace {

using testing::readBytes;
using testing::TempDir;

// The small test scene with a timeline block of its own appended.
std::string sceneWithBlock(const TempDir& dir, const std::string& name, const std::string& block) {
    // Opening the shared scene in binary mode keeps its bytes unchanged, and the block goes after
    // its last line, so the "\r\n" endings in each block reach the scene file exactly as written.
    std::ifstream in(GLYPH_SOURCE_DIR "/tests/scenes/small_scene.txt", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf() << block;
    const std::string path = (dir.path() / name).string();
    std::ofstream(path, std::ios::binary) << text.str();
    return path;
}

// PresentSchedule(30) hands out slots until next() returns empty; the loop keeps the frame of the
// last slot, and that frame must be 30 itself, not 29.
TEST(PresentSchedule, EndsAtTheScenesFrameLimit) {
    PresentSchedule schedule(30);
    int32_t last = -1;
    while (const auto slot = schedule.next()) last = slot->frame;
    EXPECT_EQ(last, 30);
}

TEST(SceneTimelineInTools, CastStopsWhereTheScenesClockStops) {
    TempDir dir;
    // The cases below show that this block stops the player's clock at frame 30.
    const std::string scene = sceneWithBlock(dir, "short.txt", "tl 30 20\r\n");
    struct Case {
        std::string scenePath;
        int32_t lastFrame;
        std::string error;
    };
    // A request ending at 30 succeeds. One ending at 31 is refused with a usage error. With no
    // scene path, the message gives 7200 as the stopping frame, so 7201 is refused.
    const Case cases[] = {
        {scene, 30, ""},
        {scene, 31, "glyphmotor-render: --format cast follows the player's clock, which stops at frame 30 in this scene\n"},
        {"", 7201, "glyphmotor-render: --format cast follows the player's clock, which stops at frame 7200 in this scene\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastFrame);
        RenderOptions o;
        // The request ends at c.lastFrame, so the first case stays within the clock and the other
        // two go past it by one frame.
        o.frames = {c.lastFrame - 1, c.lastFrame};
        o.format = OutputFormat::Cast;
        o.scenePath = c.scenePath;
        o.outDir = (dir.path() / ("out" + std::to_string(c.lastFrame))).string();
        o.name = "f.cast";
        std::ostringstream errors;
        EXPECT_EQ(runRender(o, errors, false), c.error.empty() ? kExitDone : kExitUsage);
        EXPECT_EQ(errors.str(), c.error);
        // A refused run must not create its output folder. Each case writes to its own folder
        // ("out30", "out31", "out7201"), so one case's output cannot hide another's missing
        // folder.
        EXPECT_EQ(std::filesystem::exists(o.outDir), c.error.empty());
    }
}

TEST(SceneTimelineInTools, OverlayFromTheSceneOrTheOption) {
    TempDir dir;
    // One timeline for all three; without a "to" line the triangles show.
    const std::string plain = sceneWithBlock(dir, "plain.txt", "tl 7200 6900\r\n");
    const std::string off = sceneWithBlock(dir, "off.txt", "tl 7200 6900\r\nto 0\r\n");
    const std::string on = sceneWithBlock(dir, "on.txt", "tl 7200 6900\r\nto 1\r\n");
    // Every call renders frame 3 into the same "raw" folder and overwrites frame-00003.raw, so
    // each result is read back before the next call.
    auto frame = [&dir](const std::string& scene, std::optional<bool> overlay) {
        RenderOptions o;
        o.frames = {3};
        o.format = OutputFormat::Raw;
        o.scenePath = scene;
        o.overlay = overlay;
        o.outDir = (dir.path() / "raw").string();
        std::ostringstream errors;
        EXPECT_EQ(runRender(o, errors, false), kExitDone) << errors.str();
        return readBytes(dir.path() / "raw" / "frame-00003.raw");
    };
    const std::vector<uint8_t> withTriangles = frame(plain, std::nullopt);
    const std::vector<uint8_t> without = frame(off, std::nullopt);
    // The triangles must change the picture; if they did not, the equalities below would prove
    // nothing.
    EXPECT_NE(without, withTriangles);
    // An explicit false or true wins over the scene's "to" line either way. With nullopt the scene
    // decides, and both "to 1" and a missing line show the triangles.
    EXPECT_EQ(frame(plain, false), without);
    EXPECT_EQ(frame(on, false), without);
    EXPECT_EQ(frame(off, true), withTriangles);
    EXPECT_EQ(frame(on, std::nullopt), withTriangles);
}

}  // namespace
}  // namespace glyph::tools
