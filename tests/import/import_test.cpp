// The importer end to end on fixtures the tests write: the script it makes
// passes the validator, plays the source camera within the error bound, and
// glyphmotor-render shows each cube on the side the source camera sees it;
// bad files exit 2 with one line and leave nothing behind.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "import_tool_fixture.h"
#include "camera_keys.h"
#include "model_fixtures.h"
#include "palette_mapping.h"
#include "scene/frame_view.h"
#include "scene/scene.h"
#include "scene/scene_file.h"

namespace import::testing {
namespace {

namespace fs = std::filesystem;

class ImportTest : public import::testing::ImportToolTest {
protected:
    double printedScale() const {
        const std::string out = text("stdout");
        const size_t at = out.find("1 model unit = ");
        return at == std::string::npos ? 0.0 : std::atof(out.c_str() + at + 15);
    }

    // Where the red and the green pixels of a rendered frame lie, as mean columns.
    struct Sides {
        double red = -1.0;
        double green = -1.0;
    };
    Sides renderSides(const fs::path& script, int32_t frame) {
        const fs::path out = dir_ / ("frames-" + std::to_string(frame));
        EXPECT_EQ(run(std::string(GLYPH_RENDER_TOOL) + " --scene '" + script.string() + "' --frames " +
                      std::to_string(frame) + " --format raw --out '" + out.string() + "'"),
                  0)
            << text("stderr");
        std::ifstream in(out / ("frame-" + std::string(5 - std::to_string(frame).size(), '0') + std::to_string(frame) + ".raw"),
                         std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_GE(bytes.size(), 8000u * 4u);
        double redSum = 0, greenSum = 0, redCount = 0, greenCount = 0;
        for (size_t i = 0; i + 4 <= bytes.size() && i < 8000u * 4u; i += 4) {
            const int blue = bytes[i], green = bytes[i + 1], red = bytes[i + 2];
            const double column = static_cast<double>((i / 4) % 80);
            if (red > 60 && green < red / 3 && blue < red / 3) redSum += column, ++redCount;
            if (green > 60 && red < green / 3 && blue < green / 3) greenSum += column, ++greenCount;
        }
        Sides sides;
        if (redCount > 0) sides.red = redSum / redCount;
        if (greenCount > 0) sides.green = greenSum / greenCount;
        return sides;
    }

};

flightkit::Basis fixtureBasis(double yaw) {
    return {{std::cos(yaw), 0.0, -std::sin(yaw)}, {0.0, 1.0, 0.0}, {std::sin(yaw), 0.0, std::cos(yaw)}};
}

TEST_F(ImportTest, GltfCameraFliesBetweenTheCubesWithinTheErrorBound) {
    for (const char* name : {"cubes.gltf", "cubes.glb"}) {
        SCOPED_TRACE(name);
        const fs::path model = dir_ / name;
        if (fs::path(name).extension() == ".glb") writeCubesGlb(model);
        else writeCubesGltf(model);
        const fs::path script = dir_ / "cubes.txt";
        ASSERT_EQ(import(model, script), 0) << text("stderr");
        const double scale = printedScale();
        ASSERT_GT(scale, 0.0) << text("stdout");

        glyph::Scene scene;
        ASSERT_EQ(glyph::loadSceneFile(script.string(), scene), std::nullopt);
        const int32_t frames = static_cast<int32_t>(kFixtureSeconds * 25) + 1;
        EXPECT_EQ(scene.camera.keyCount, frames + 1);  // one unseen key carries the last rotation
        EXPECT_EQ(scene.timeline.frameLimit, frames - 1);
        EXPECT_TRUE(scene.timeline.flashes.empty());
        double worstTurn = 0.0, worstPlace = 0.0;
        for (int32_t k = 0; k < frames; ++k) {
            const FixturePose pose = fixtureCameraAt(k / 25.0);
            const glyph::FrameView view = glyph::viewOfFrame(scene, k);
            worstTurn = std::max(worstTurn, flightkit::orientationError(view.view, fixtureBasis(pose.yaw)));
            const flightkit::Point eye{view.eye.x, view.eye.y, view.eye.z};
            worstPlace = std::max(worstPlace, flightkit::length(eye - flightkit::Point{pose.x, pose.y, pose.z} * scale));
        }
        EXPECT_LE(worstTurn, 0.005);
        EXPECT_LE(worstPlace, 0.002 * scale + 0.001);

        // Facing the cubes at the start: red left, green right. Turned half
        // round behind them at the end: red right, green left.
        const Sides start = renderSides(script, 0);
        ASSERT_GE(start.red, 0.0);
        ASSERT_GE(start.green, 0.0);
        EXPECT_LT(start.red, 40.0);
        EXPECT_GT(start.green, 40.0);
        const Sides end = renderSides(script, frames - 1);
        ASSERT_GE(end.red, 0.0);
        ASSERT_GE(end.green, 0.0);
        EXPECT_GT(end.red, 40.0);
        EXPECT_LT(end.green, 40.0);
    }
}

TEST_F(ImportTest, ObjWithoutCameraOrbitsWithItsMtlColours) {
    const fs::path model = dir_ / "cubes.obj";
    writeCubesObj(model);
    const fs::path script = dir_ / "orbit.txt";
    ASSERT_EQ(import(model, script, "--flash 10-20"), 0) << text("stderr");
    glyph::Scene scene;
    ASSERT_EQ(glyph::loadSceneFile(script.string(), scene), std::nullopt);
    EXPECT_EQ(scene.timeline.frameLimit, 499);  // a full turn in 20 seconds
    ASSERT_EQ(scene.timeline.flashes.size(), 1u);
    EXPECT_EQ(scene.timeline.flashes[0].first, 10);
    EXPECT_EQ(scene.timeline.flashes[0].last, 20);
    // The palette holds the MTL's exact colours.
    const std::string written = text("orbit.txt");
    EXPECT_NE(written.find("d 16711680\r\n"), std::string::npos);
    EXPECT_NE(written.find("d 65280\r\n"), std::string::npos);
    // The embedded flight's spinning overlay is switched off.
    EXPECT_NE(written.find("\r\ntl 499 499\r\nto 0\r\n"), std::string::npos);
    const Sides start = renderSides(script, 0);
    EXPECT_GE(start.red, 0.0);
    EXPECT_GT(start.green, start.red);
}

TEST_F(ImportTest, TextureIsAveragedIntoTheBaseColour) {
    // A 2 x 2 texture of red, red, blue and black under a white Kd: the mean
    // is (128, 0, 64), which the palette then lifts for the console.
    std::ofstream(dir_ / "tex.ppm", std::ios::binary) << "P6 2 2 255\n"
                                                      << std::string("\xff\x00\x00\xff\x00\x00\x00\x00\xff\x00\x00\x00", 12);
    std::ofstream(dir_ / "box.mtl") << "newmtl Painted\nKd 1 1 1\nmap_Kd tex.ppm\n";
    std::ofstream(dir_ / "box.obj") << "mtllib box.mtl\nusemtl Painted\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";
    ASSERT_EQ(import(dir_ / "box.obj", dir_ / "box.txt"), 0) << text("stderr");
    const Rgb8 entry = paletteColour({128, 0, 64});
    EXPECT_NE(text("box.txt").find("d " + std::to_string(entry[0] << 16 | entry[1] << 8 | entry[2]) + "\r\n"), std::string::npos)
        << text("box.txt");
    EXPECT_NE(text("stdout").find("texture averaged to one colour: Painted"), std::string::npos) << text("stdout");
}

TEST_F(ImportTest, BadInputsExitTwoWithOneLineAndLeaveNoScript) {
    writeCubesGlb(dir_ / "whole.glb");
    std::string glb;
    {
        std::ifstream in(dir_ / "whole.glb", std::ios::binary);
        glb.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    struct Case {
        const char* file;
        std::string content;  // nothing written when the file is to be missing
        bool write;
    };
    const Case cases[] = {
        {"truncated.glb", glb.substr(0, glb.size() / 2), true},
        {"text.glb", "this is not a model\n", true},
        {"empty.gltf", "", true},
        {"missing.gltf", "", false},
        {"points.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n", true},
        {"flat.obj", "v 0 0 0\nv 1 0 0\nv 2 0 0\nf 1 2 3\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path model = dir_ / c.file;
        if (c.write) std::ofstream(model, std::ios::binary) << c.content;
        const fs::path out = dir_ / "out" / "script.txt";
        fs::create_directories(out.parent_path());
        EXPECT_EQ(import(model, out), 2);
        const std::string err = text("stderr");
        EXPECT_EQ(err.rfind(model.string() + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_TRUE(fs::is_empty(out.parent_path())) << "left behind in " << out.parent_path();
    }
    EXPECT_EQ(import(dir_, dir_ / "x.txt"), 2);  // a folder
}

}  // namespace
}  // namespace import::testing
