// The imported flight shows what the source camera shows: for camera setups
// of every kind and for one scene in every format, the importer's own view
// check passes, and the rendered picture has the box the source camera
// looks at in its middle.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "import_options.h"
#include "import_tool_fixture.h"
#include "palette_mapping.h"
#include "scene/frame_view.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene_fixtures.h"
#include "tessellation.h"

namespace import::testing {
namespace {

namespace fs = std::filesystem;

using Picture = std::vector<uint32_t>;  // 80 x 100 frame words

class ViewTest : public import::testing::ImportToolTest {
protected:
    // The number is read just after the 12-character marker. A run that printed no marker yields
    // 1e9, so any kBound check fails.
    double printedViewError() const {
        const std::string out = text("stdout");
        const size_t at = out.find("view error: ");
        return at == std::string::npos ? 1e9 : std::atof(out.c_str() + at + 12);
    }
    // The output folder is emptied first, so frames left by an earlier render can't be read. The
    // frame list is joined with commas, for example {0, 60, 160} becomes "0,60,160". Each picture
    // is 8000 words, 80 columns by 100 rows, read in host byte order. A short file leaves the rest
    // zero and fails in.good().
    std::vector<Picture> render(const fs::path& script, const std::vector<int>& frames) {
        std::string list;
        for (int f : frames) list += (list.empty() ? "" : ",") + std::to_string(f);
        const fs::path out = dir_ / "frames";
        fs::remove_all(out);
        EXPECT_EQ(run(std::string(GLYPH_RENDER_TOOL) + " --scene '" + script.string() + "' --frames " + list +
                      " --format raw --out '" + out.string() + "'"),
                  0)
            << text("stderr");
        std::vector<Picture> pictures;
        for (int f : frames) {
            char name[32];
            // For example, frame 74 is read from frame-00074.raw.
            std::snprintf(name, sizeof name, "frame-%05d.raw", f);
            std::ifstream in(out / name, std::ios::binary);
            Picture words(8000, 0);
            in.read(reinterpret_cast<char*>(words.data()), 8000 * 4);
            EXPECT_TRUE(in.good()) << name;
            pictures.push_back(words);
        }
        return pictures;
    }
};

// Red sits in bits 16 to 23, green in bits 8 to 15 and blue in the low byte. The top byte is
// ignored everywhere.
int red(uint32_t w) { return (w >> 16) & 0xFF; }
int green(uint32_t w) { return (w >> 8) & 0xFF; }
int blue(uint32_t w) { return w & 0xFF; }

// The fixtures' boxes as they come out of the palette and the shading.
bool isOrange(uint32_t w) { return red(w) > 50 && green(w) > red(w) / 2 && green(w) < red(w) && blue(w) < 8; }
// Pure colours must be strong in their own channel and nearly empty, under 8, in the other two.
bool isRed(uint32_t w) { return red(w) > 50 && green(w) < 8 && blue(w) < 8; }
bool isGreen(uint32_t w) { return green(w) > 50 && red(w) < 8 && blue(w) < 8; }
bool isBlue(uint32_t w) { return blue(w) > 50 && red(w) < 8 && green(w) < 8 && blue(w) != 255; }  // not the sky

// The -1 defaults mark a colour that no pixel showed.
struct Where {
    double column = -1.0, row = -1.0;
};

// Pixel i lies at column i % 80 and row i / 80. For example, i = 3921 is column 1, row 49.
template <typename Test>
Where meanPlace(const Picture& picture, Test test) {
    double columns = 0, rows = 0, count = 0;
    for (int i = 0; i < 8000; ++i)
        if (test(picture[static_cast<size_t>(i)])) columns += i % 80, rows += i / 80, ++count;
    if (count == 0) return {};
    return {columns / count, rows / count};
}

// The box straight ahead fills the middle; the others lie on their sides.
void expectFramed(const Picture& picture) {
    // These four pixels straddle the picture's centre at column 39.5, row 49.5.
    for (int row : {48, 51})
        for (int column : {39, 40})
            EXPECT_TRUE(isOrange(picture[static_cast<size_t>(row * 80 + column)])) << row << ", " << column;
    const Where left = meanPlace(picture, isRed), right = meanPlace(picture, isGreen),
                above = meanPlace(picture, isBlue);
    // meanPlace gives -1 for an absent colour, and -1 would pass the LT checks. The GE checks
    // therefore make sure the red and blue boxes are seen at all. The GT check on green fails on
    // -1 by itself.
    EXPECT_GE(left.column, 0.0);
    EXPECT_LT(left.column, 35.0);
    EXPECT_GT(right.column, 45.0);
    EXPECT_GE(above.row, 0.0);
    EXPECT_LT(above.row, 45.0);
    // The side boxes must sit level with the centre row, 49.5, within 3 rows.
    EXPECT_NEAR(left.row, 49.5, 3.0);
    EXPECT_NEAR(right.row, 49.5, 3.0);
}

// Leaves out the corner where the player's spinning overlay turns.
double differingShare(const Picture& a, const Picture& b) {
    // Skipped pixels are columns 0 to 19 of rows 0 to 23. Only the low 24 colour bits are
    // compared. The share is taken over all 8000 pixels, so 80 differing pixels give 0.01.
    size_t differ = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 80 < 20 && i / 80 < 24) continue;
        differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF) ? 1 : 0;
    }
    return static_cast<double>(differ) / static_cast<double>(a.size());
}

// This is the largest printed view error accepted from an import that must succeed.
constexpr double kBound = 0.5;

struct CameraSetup {
    const char* name;
    std::vector<ChainNode> chain;
    bool binary;
};

// Each ChainNode lists name, translation, rotation, scale, key times, translation keys and
// rotation keys, where {} leaves a part out. In the second setup the first translation key repeats
// the node's static translation. In the animated setups the keyed parent carries a fixed child
// that holds the camera.
std::vector<CameraSetup> cameraSetups() {
    return {
        {"at the origin, no rotation", {{"Eye", {}, {}, {}, {}, {}, {}}}, false},
        {"rotated node, translation channel only",
         {{"Eye", Vec{4, 2, 1}, yawPitchRoll(1.2, -0.3, 0.0), {}, {0, 1, 2}, {{4, 2, 1}, {2, 3, -1}, {0, 2, -4}}, {}}},
         false},
        {"rotation channel, no translation",
         {{"Eye", {}, {}, {}, {0, 2}, {}, {yawPitchRoll(0.3, 0.2, 0.0), yawPitchRoll(1.1, 0.2, 0.0)}}},
         false},
        {"scaled nested parents",
         {{"Rig", Vec{5, 2, -3}, yawPitchRoll(0.5, 0.0, 0.0), Vec{2, 2, 2}, {}, {}, {}},
          {"Arm", Vec{0, 1, 0}, yawPitchRoll(0.0, -0.2, 0.0), Vec{0.5, 0.5, 0.5}, {}, {}, {}},
          {"Eye", Vec{0, 0, 1}, yawPitchRoll(0.0, 0.1, 0.0), {}, {}, {}, {}}},
         false},
        {"child of an animated node",
         {{"Dolly",
           {},
           {},
           {},
           {0, 1, 3},
           {{0, 0, 0}, {3, 1, 0}, {6, 1, 5}},
           {yawPitchRoll(0, 0, 0), yawPitchRoll(0.6, 0, 0), yawPitchRoll(1.2, 0, 0)}},
          {"Eye", Vec{0, 2, 3}, yawPitchRoll(0.2, -0.25, 0.0), {}, {}, {}, {}}},
         false},
        {"child of an animated node, binary",
         {{"Dolly", {}, {}, {}, {0, 2}, {{1, 1, 1}, {-4, 2, 0}}, {yawPitchRoll(-0.5, 0, 0), yawPitchRoll(0.5, 0, 0)}},
          {"Eye", Vec{0, 1, 0}, yawPitchRoll(0.0, -0.4, 0.0), {}, {}, {}, {}}},
         true},
    };
}

TEST_F(ViewTest, EveryCameraSetupShowsWhatTheSourceCameraSees) {
    for (const CameraSetup& setup : cameraSetups()) {
        SCOPED_TRACE(setup.name);
        const fs::path model = dir_ / (setup.binary ? "scene.glb" : "scene.gltf");
        // The scene is built around the pose at time 0, so only frame 0 is checked for framing.
        writeGltf(model, sceneAround(chainPose(setup.chain, 0.0)), setup.chain, setup.binary);
        const fs::path script = dir_ / "scene.txt";
        ASSERT_EQ(import(model, script), 0) << text("stderr");
        EXPECT_LT(printedViewError(), kBound) << text("stdout");
        expectFramed(render(script, {0}).front());
    }
}

// Frame limits follow seconds · 25 - 1: 249 for the default 10 seconds and 74 for 3. The pictures
// come from the last import, the 3-second one, so frame 74 is its final frame and must match frame
// 0 outside the overlay corner.
TEST_F(ViewTest, StillCameraMakesAShotOfTheAskedLength) {
    const std::vector<ChainNode> chain = {{"Eye", Vec{0, 1, 5}, yawPitchRoll(0.4, 0.0, 0.0), {}, {}, {}, {}}};
    writeGltf(dir_ / "still.gltf", sceneAround(chainPose(chain, 0.0)), chain, false);
    for (int seconds : {10, 3}) {
        SCOPED_TRACE(seconds);
        // Passing no option for 10 seconds checks the default length.
        const std::string extra = seconds == 10 ? "" : "--seconds " + std::to_string(seconds);
        ASSERT_EQ(import(dir_ / "still.gltf", dir_ / "still.txt", extra), 0) << text("stderr");
        EXPECT_NE(text("stdout").find("never moves"), std::string::npos) << text("stdout");
        glyph::Scene scene;
        // loadSceneFile reports success by returning no error.
        ASSERT_EQ(glyph::loadSceneFile((dir_ / "still.txt").string(), scene), std::nullopt);
        EXPECT_EQ(scene.timeline.frameLimit, seconds * 25 - 1);
    }
    const std::vector<Picture> pictures = render(dir_ / "still.txt", {0, 74});
    expectFramed(pictures[0]);
    EXPECT_EQ(differingShare(pictures[0], pictures[1]), 0.0);
}

// A roll of 0.35 radians is 0.35 · 180 / π ≈ 20.05 degrees, the figure both messages print.
TEST_F(ViewTest, RollThePlayerCannotShowIsRefusedUnlessAccepted) {
    const std::vector<ChainNode> chain = {{"Eye", Vec{0, 1, 5}, yawPitchRoll(0.0, 0.0, 0.35), {}, {}, {}, {}}};
    writeGltf(dir_ / "roll.gltf", sceneAround(chainPose(chain, 0.0)), chain, false);
    // Exit code 2 marks a refused import. The refusal must be a single stderr line and must write
    // no scene file.
    EXPECT_EQ(import(dir_ / "roll.gltf", dir_ / "roll.txt"), 2);
    const std::string err = text("stderr");
    EXPECT_NE(err.find("rolls up to 20.05 degrees"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_FALSE(fs::exists(dir_ / "roll.txt"));
    // Accepted, the view keeps its direction and loses the roll.
    ASSERT_EQ(import(dir_ / "roll.gltf", dir_ / "roll.txt", "--max-error 100"), 0) << text("stderr");
    EXPECT_NE(text("stdout").find("roll of up to 20.05 degrees left out"), std::string::npos) << text("stdout");
    const Picture picture = render(dir_ / "roll.txt", {0}).front();
    // Pixel (row 49, column 40) is at the centre. The box straight ahead is still there once the
    // roll is dropped.
    EXPECT_TRUE(isOrange(picture[49 * 80 + 40]));
}

// Seen from a little above and in front of the boxes.
Scene sharedScene() {
    // The boxes sit 3.5 apart on the x axis with one 4.5 up, all of half size 1. The ground keeps
    // its default, so it is drawn too.
    Scene scene;
    scene.boxes = {{"Target", {0, 1, 0}, 1.0, {1.0, 0.55, 0.0}},
                   {"Left", {-3.5, 1, 0}, 1.0, {1.0, 0.0, 0.0}},
                   {"Right", {3.5, 1, 0}, 1.0, {0.0, 1.0, 0.0}},
                   {"Above", {0, 4.5, 0}, 1.0, {0.0, 0.0, 1.0}}};
    return scene;
}

// The scene in every format that can carry it, with its still camera or
// with none (an orbit): each import passes the view check and renders the
// same pictures as the glTF one.
class OneFlightTest : public ViewTest {
protected:
    // With a camera, glTF gets the chain and COLLADA and FBX get its pose at time 0. Without one,
    // glTF gets an empty chain, the others get nullopt, and three orbit frames are compared
    // instead of one. scene.gltf comes first in the list, so its pictures become the reference;
    // every later format may differ from it on at most 1% of pixels.
    void checkFormats(bool withCamera) {
        const Scene scene = sharedScene();
        const std::vector<ChainNode> chain = {{"Eye", Vec{0, 2.5, 10}, yawPitchRoll(0.0, -0.15, 0.0), {}, {}, {}, {}}};
        const std::optional<Pose> still = withCamera ? std::optional<Pose>(chainPose(chain, 0.0)) : std::nullopt;
        const std::vector<ChainNode> cameraChain = withCamera ? chain : std::vector<ChainNode>{};
        std::vector<Picture> reference;
        for (const char* file : {"scene.gltf", "scene.glb", "scene.dae", "scene.fbx", "scene.obj"}) {
            const fs::path model = dir_ / file;
            const std::string extension = model.extension().string();
            if (withCamera && extension == ".obj") continue;  // OBJ has no cameras
            SCOPED_TRACE(file);
            if (extension == ".gltf" || extension == ".glb") {
                writeGltf(model, scene, cameraChain, extension == ".glb");
            } else if (extension == ".dae") {
                writeCollada(model, scene, still);
            } else if (extension == ".fbx") {
                writeFbx(model, scene, still);
            } else {
                writeObj(model, scene);
            }
            // Every format writes the same script path, overwriting the previous import's output.
            const fs::path script = dir_ / "scene.txt";
            ASSERT_EQ(import(model, script), 0) << text("stderr");
            EXPECT_LT(printedViewError(), kBound) << text("stdout");
            const std::vector<Picture> pictures =
                render(script, withCamera ? std::vector<int>{0} : std::vector<int>{0, 60, 160});
            if (withCamera) {
                expectFramed(pictures[0]);
                // The ground, whose far corners lie behind the camera, reaches the picture's foot.
                const uint32_t foot = pictures[0][99 * 80 + 40];
                EXPECT_TRUE(red(foot) > 50 && red(foot) == green(foot) && green(foot) == blue(foot))
                    << std::hex << foot;
            }
            if (reference.empty()) {
                reference = pictures;
                continue;
            }
            for (size_t p = 0; p < pictures.size(); ++p)
                EXPECT_LE(differingShare(pictures[p], reference[p]), 0.01) << p;
        }
    }
};

TEST_F(OneFlightTest, WithItsCameraInEveryFormat) { checkFormats(true); }

TEST_F(OneFlightTest, WithoutACameraInEveryFormat) { checkFormats(false); }

// An orbit of 20 seconds at 25 frames gives frames 0 to 499. The checks on view[1] bound its [2]
// entry between 0.05 and 0.5 and keep its [1] entry above 0.85. The largest |view[1][0]| over all
// frames must stay under 0.002.
TEST_F(ViewTest, WithoutACameraTheOrbitIsLevelFromAboveAndTurnsOnceIn20Seconds) {
    writeObj(dir_ / "scene.obj", sharedScene());
    ASSERT_EQ(import(dir_ / "scene.obj", dir_ / "orbit.txt"), 0) << text("stderr");
    glyph::Scene scene;
    ASSERT_EQ(glyph::loadSceneFile((dir_ / "orbit.txt").string(), scene), std::nullopt);
    ASSERT_EQ(scene.timeline.frameLimit, 499);
    float lowestEye = 1e30f, steepestRight = 0.0f;
    for (int32_t frame = 0; frame <= 499; ++frame) {
        const glyph::FrameView view = glyph::viewOfFrame(scene, frame);
        lowestEye = std::min(lowestEye, view.eye.y);
        steepestRight = std::max(steepestRight, std::abs(view.view[1][0]));
        EXPECT_GT(view.view[1][2], 0.05f) << frame;  // looking down
        EXPECT_LT(view.view[1][2], 0.5f) << frame;   // but only a little
        EXPECT_GT(view.view[1][1], 0.85f) << frame;  // upright
    }
    EXPECT_GT(lowestEye, 0.0f);  // the ground is at 0
    EXPECT_LT(steepestRight, 0.002f);
    // A quarter turn on, the box on the left has come to the front.
    const glyph::FrameView start = glyph::viewOfFrame(scene, 0), quarter = glyph::viewOfFrame(scene, 125);
    const double turned = start.view[0][2] * quarter.view[0][2] + start.view[2][2] * quarter.view[2][2];
    EXPECT_NEAR(turned, 0.0, 0.01);
}

TEST_F(ViewTest, AnUnknownCameraNameListsTheFilesCameras) {
    const std::vector<ChainNode> chain = {{"Eye", Vec{0, 1, 5}, {}, {}, {}, {}, {}}};
    writeGltf(dir_ / "one.gltf", sceneAround(chainPose(chain, 0.0)), chain, false);
    // An unknown camera name is refused with exit code 2, and the message names the cameras the
    // file does hold.
    EXPECT_EQ(import(dir_ / "one.gltf", dir_ / "x.txt", "--camera Nope"), 2);
    EXPECT_NE(text("stderr").find("no camera named Nope; the file's cameras: Eye"), std::string::npos)
        << text("stderr");
}

TEST(LargeTriangles, AreCutWithoutCracks) {
    // A 10 x 10 square of two triangles, cut to edges of at most 1: every
    // inner edge must be shared by exactly two faces, or a crack shows.
    SourceModel model;
    SourceMesh square;
    // The corners are wound so the face normals point along +y. For example, (0,0,10) × (10,0,10)
    // gives (0, 100, 0), which is area 50 per face and 100 in all.
    square.vertices = {{0, 0, 0}, {0, 0, 10}, {10, 0, 10}, {10, 0, 0}};
    square.faces = {{0, 1, 2}, {0, 2, 3}};
    model.meshes.push_back(square);
    model.triangleCount = 2;
    cutLargeTriangles(model, 1.0, 100000);
    const SourceMesh& cut = model.meshes.front();
    // cutLargeTriangles must keep triangleCount equal to the faces it leaves.
    EXPECT_EQ(model.triangleCount, cut.faces.size());
    std::map<std::pair<uint32_t, uint32_t>, int> uses;
    double area = 0.0;
    for (const auto& f : cut.faces) {
        for (int e = 0; e < 3; ++e) {
            const uint32_t a = f[static_cast<size_t>(e)], b = f[static_cast<size_t>((e + 1) % 3)];
            EXPECT_LE(flightkit::length(cut.vertices[a] - cut.vertices[b]), 1.0 + 1e-12);
            // Edges are keyed by their sorted index pair, so both directions count once. A crack,
            // a vertex split into two indices, would leave an inner edge used only once.
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
        const flightkit::Point n =
            flightkit::crossProduct(cut.vertices[f[1]] - cut.vertices[f[0]], cut.vertices[f[2]] - cut.vertices[f[0]]);
        EXPECT_GT(n.y, 0.0);  // the winding is kept
        area += n.y / 2.0;
    }
    EXPECT_NEAR(area, 100.0, 1e-9);
    for (const auto& [edge, count] : uses) {
        const flightkit::Point a = cut.vertices[edge.first], b = cut.vertices[edge.second];
        // Border edges lie along x = 0, x = 10, z = 0 or z = 10 and belong to one face only.
        const bool border = (a.x == b.x && (a.x == 0 || a.x == 10)) || (a.z == b.z && (a.z == 0 || a.z == 10));
        EXPECT_EQ(count, border ? 1 : 2);
    }
    // Within a budget, the cutting stops.
    model.meshes.front() = square;
    model.triangleCount = 2;
    // A budget of 50 faces is less than a full cut to edge length 1 needs, so this checks that the
    // cut stays within the budget.
    cutLargeTriangles(model, 1.0, 50);
    EXPECT_LE(model.meshes.front().faces.size(), 50u);
}

// From these cases, the defaults are 10 seconds and a bound of 0.5. Seconds must be a whole number
// from 1 to 3600. The bound must be a positive finite number with no trailing text, and a flag
// without a value is refused.
TEST(ImportOptions, ShotLengthAndErrorBoundAreCheckedValues) {
    struct Case {
        std::vector<std::string> args;
        int32_t seconds;  // when accepted
        double maxError;  // when accepted
        bool accepted;
    };
    const Case cases[] = {
        {{"m.glb", "-o", "s.txt"}, 10, 0.5, true},
        {{"m.glb", "-o", "s.txt", "--seconds", "3600", "--max-error", "2.5"}, 3600, 2.5, true},
        {{"m.glb", "-o", "s.txt", "--seconds", "0"}, 0, 0, false},
        {{"m.glb", "-o", "s.txt", "--seconds", "3601"}, 0, 0, false},
        {{"m.glb", "-o", "s.txt", "--seconds", "2.5"}, 0, 0, false},
        {{"m.glb", "-o", "s.txt", "--max-error", "0"}, 0, 0, false},
        {{"m.glb", "-o", "s.txt", "--max-error", "nan"}, 0, 0, false},
        {{"m.glb", "-o", "s.txt", "--max-error", "1px"}, 0, 0, false},
        {{"m.glb", "-o", "s.txt", "--max-error"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::string error;
        const ImportOptions options = parseImportOptions(c.args, error);
        // An empty error string is what marks a set of options as accepted.
        EXPECT_EQ(error.empty(), c.accepted) << error;
        if (!c.accepted) continue;
        EXPECT_EQ(options.stillSeconds, c.seconds);
        EXPECT_EQ(options.maxViewError, c.maxError);
    }
}

// Shading factors of the player's faces: turned down and away, a wall turned
// away, a wall toward the light, a top face.
constexpr double kWallAway = 0.2835, kWallToward = 0.7165, kTop = 0.806;

// The result is a bitmask of channels whose shaded value, truncated, reaches 64: 1 red, 2 green, 4
// blue. For example, an entry channel of 226 gives 64.07 under kWallAway and counts, while 225
// gives 63.79 and does not.
int levelsOf(const Rgb8& entry, double factor) {
    int lit = 0;
    for (size_t c = 0; c < 3; ++c) lit |= static_cast<int>(entry[c] * factor) >= 64 ? 1 << c : 0;
    return lit;
}

TEST(PaletteMapping, ColoursKeepTheirConsoleHueOnEveryFaceTheLightReaches) {
    struct Case {
        Rgb8 source;
        int lit;  // channels of the console colour: 1 red, 2 green, 4 blue
    };
    const Case cases[] = {
        {{128, 128, 128}, 7}, {{77, 77, 77}, 7},  {{255, 140, 0}, 3},  {{255, 0, 0}, 1},     {{120, 20, 20}, 1},
        {{0, 90, 0}, 2},      {{30, 60, 200}, 4}, {{200, 60, 200}, 5}, {{255, 200, 210}, 7}, {{250, 250, 250}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int{c.source[0]} << ' ' << int{c.source[1]} << ' ' << int{c.source[2]});
        const Rgb8 entry = paletteColour(c.source);
        // Each source colour must light the same console channels on all three face kinds, so
        // orange (255, 140, 0) lights red and green, mask 3.
        for (double factor : {kWallAway, kWallToward, kTop}) EXPECT_EQ(levelsOf(entry, factor), c.lit) << factor;
        // The hue's order of channels is kept for 24-bit output.
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = 0; b < 3; ++b)
                EXPECT_TRUE(c.source[a] <= c.source[b] || entry[a] >= entry[b]) << a << ' ' << b;
    }
    // Near-black stays black; a light and a dark grey differ on top faces.
    EXPECT_EQ(paletteColour({10, 10, 10}), (Rgb8{10, 10, 10}));
    // Reaching 192 on a top face needs an entry of at least 239, since 239 · 0.806 = 192.6 while
    // 238 gives 191.8. The light grey must reach 239 and the dark grey must stay at or below 238.
    EXPECT_GE(static_cast<int>(paletteColour({230, 230, 230})[0] * kTop), 192);
    EXPECT_LT(static_cast<int>(paletteColour({77, 77, 77})[0] * kTop), 192);
}

}  // namespace
}  // namespace import::testing
