// Loading line by line: keywords and blanks, runs, the "m" block, key
// numbering, scaling by 0.001, lines the format's unterminated line buffer
// would read from stale bytes, and the executed last line.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "scene/mesh.h"
#include "scene/scene_parser.h"
#include "scene_script_builder.h"

namespace glyph {
namespace {

using testing::bytesOf;
using testing::sceneScript;

class SceneLoaderTest : public ::testing::Test {
protected:
    void SetUp() override { scene = std::make_unique<Scene>(); }

    // A script the parser accepts, into a fresh scene.
    void load(const std::string& script) {
        scene = std::make_unique<Scene>();
        const std::optional<std::string> error = parseScene(bytesOf(script), script.size(), "s.txt", *scene);
        EXPECT_FALSE(error.has_value()) << *error;
    }
    // The parser's refusal of a script, or nothing.
    std::optional<std::string> refusalOf(const std::string& script) {
        scene = std::make_unique<Scene>();
        return parseScene(bytesOf(script), script.size(), "s.txt", *scene);
    }

    std::vector<Mesh*> meshesInScriptOrder() {
        std::vector<Mesh*> list;
        for (Mesh& m : scene->meshes) list.push_back(&m);
        return list;
    }

    Camera& camera() { return scene->camera; }

    std::unique_ptr<Scene> scene;
};

float thousandths(float v) { return static_cast<float>(static_cast<double>(v) * static_cast<double>(0.001f)); }

TEST_F(SceneLoaderTest, FillsMeshesInTheOrderOfTheLines) {
    load(sceneScript({"mc 2", "d 16777215", "d 16711680", "n Tri01", "vc 3", "ic 2", "v 0 0 0", "v 0 1000 2000",
                      "v 2000 1000 0", "i 0 1 2", "i 0 2 1", "mr 0", "n Tri02", "mr 1"}));
    const std::vector<Mesh*> meshes = meshesInScriptOrder();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(&scene->meshes.back(), meshes[1]);
    const Mesh& tri = *meshes[0];
    EXPECT_STREQ(tri.name, "Tri01");
    ASSERT_EQ(tri.vertexCount(), 3);
    ASSERT_EQ(tri.faceCount(), 2);
    EXPECT_EQ(tri.vertices[1].y, 1.0f);
    EXPECT_EQ(tri.vertices[1].z, 2.0f);
    EXPECT_EQ(tri.vertices[2].x, 2.0f);
    EXPECT_EQ(tri.faces[1].b, 2);
    EXPECT_EQ(tri.faces[1].c, 1);
    EXPECT_EQ(tri.color, 0x00FFFFFFu);
    // Finalised when the next "n" line began, with its material.
    EXPECT_EQ(tri.faceColors[0], 0x00DFDFDFu);
    EXPECT_EQ(tri.faceColors[1], 0x00424242u);
    EXPECT_STREQ(meshes[1]->name, "Tri02");
}

// The last line is executed too: its "mr" colours the last mesh before that
// mesh is finalised.
TEST_F(SceneLoaderTest, ExecutesTheLastLine) {
    load(sceneScript({"d 16711680", "n Tri01", "vc 3", "ic 1", "v 0 0 0", "v 0 1000 2000", "v 2000 1000 0",
                      "i 0 1 2", "mr 0"}));
    ASSERT_FALSE(scene->meshes.empty());
    EXPECT_EQ(scene->meshes.back().color, 0x00FF0000u);
    EXPECT_EQ(scene->meshes.back().faceColors[0], 0x00DF0000u);
}

TEST_F(SceneLoaderTest, PaletteWords) {
    struct Case {
        const char* line;
        PackedColor word;
        bool accepted;  // words outside 0 to 2^32 - 1 would wrap: refused
    };
    const Case cases[] = {
        {"d 2918577653", 0xADF5F5F5u, true}, {"d 0", 0u, true},           {"d 4294967295", 0xFFFFFFFFu, true},
        {"d 4294967296", 0u, false},         {"d -1", 0xFFFFFFFFu, false}, {"d 16514816", 0x00FBFF00u, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // "mc" counts nothing: the entry after the only "d" stays 0.
        const std::optional<std::string> refusal = refusalOf(sceneScript({"mc 5", c.line, "mc 1"}));
        if (!c.accepted) {
            EXPECT_EQ(refusal, "s.txt:2: number out of range");
            continue;
        }
        ASSERT_EQ(refusal, std::nullopt);
        EXPECT_EQ(scene->palette[0], c.word);
        EXPECT_EQ(scene->palette[1], 0u);
    }
}

TEST_F(SceneLoaderTest, RealsAreThousandthsTimesTheFloatConstant) {
    load(sceneScript({"n A", "vc 2", "v 8123414 -20190 44209", "v 1.5e3 -0.5 +2", "mc 0"}));
    const Mesh& mesh = scene->meshes.back();
    // 8123414 x 0.001f is 8123.4146, not the 8123.414 of a division by 1000.
    EXPECT_EQ(mesh.vertices[0].x, 8123.41455078125f);
    EXPECT_EQ(mesh.vertices[0].y, thousandths(-20190.0f));
    EXPECT_EQ(mesh.vertices[0].z, 44.20900344848633f);
    EXPECT_EQ(mesh.vertices[1].x, thousandths(1500.0f));
    EXPECT_EQ(mesh.vertices[1].y, thousandths(-0.5f));
    EXPECT_EQ(mesh.vertices[1].z, thousandths(2.0f));
}

TEST_F(SceneLoaderTest, Lens) {
    load(sceneScript({"c 50000 2550000 785"}));
    EXPECT_EQ(camera().nearPlane, 50.000003814697266f);
    EXPECT_EQ(camera().farPlane, 2550.0f);
    EXPECT_EQ(camera().fovScale, static_cast<float>(thousandths(785.0f) * 0.5));
}

// Keywords go with their blank; any run of blanks separates fields; lines
// without a keyword are skipped.
TEST_F(SceneLoaderTest, KeywordsBlanksAndIgnoredLines) {
    load(sceneScript({"n A", "vc 3", "", " vc 9", "vcx 9", "VC 9", "vc  3", "v 1000 2000 3000", "v  1000\t 2000   3000",
                      "v 1000 2000 3000", "mc 0"}));
    const Mesh& mesh = scene->meshes.back();
    ASSERT_EQ(mesh.vertexCount(), 3);
    EXPECT_EQ(mesh.vertices[1].x, mesh.vertices[0].x);
    EXPECT_EQ(mesh.vertices[1].z, mesh.vertices[0].z);
}

TEST_F(SceneLoaderTest, MatrixBlock) {
    const char* secondRows[] = {"m 0 1000 0", "m  0 1000 0"};
    for (const char* second : secondRows) {
        SCOPED_TRACE(second);
        scene = std::make_unique<Scene>();
        load(sceneScript({"m 1000 0 0", second, "m 0 0 1000", "m 5000 6000 7000", "mc 0"}));
        // Identity plus translation; 7000 x 0.001f is 7.0000005, hence the helper.
        const float one = thousandths(1000.0f);
        const Matrix4 expected(one, 0, 0, thousandths(5000.0f), 0, 0, one, thousandths(7000.0f), 0, -one, 0,
                               -thousandths(6000.0f), 0, 0, 0, 1);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                EXPECT_EQ(camera().view[r][c], expected[r][c]) << r << "," << c;
                EXPECT_EQ(camera().base[r][c], expected[r][c]) << r << "," << c;
            }
        }
    }
}

// Row 1, column 0 of the block is -a3.
TEST_F(SceneLoaderTest, MatrixBlockNegatesTheThirdValueOfTheFirstRow) {
    load(sceneScript({"m 1000 0 500", "m 0 1000 0", "m 0 0 1000", "m 0 0 0", "mc 0"}));
    EXPECT_EQ(camera().view[1][0], thousandths(-500.0f));
    EXPECT_EQ(camera().view[0][2], 0.0f);
}

TEST_F(SceneLoaderTest, PositionAndRotationLinesNumberKeysIndependently) {
    load(sceneScript({"cp 1000 0 0", "cr 0 0 1000 100", "cp 2000 0 0", "cp 3000 4000 5000", "cr 0 0 1000 200"}));
    ASSERT_EQ(camera().keyCount, 3);
    EXPECT_EQ(camera().keys[1].position.x, 2.0f);
    EXPECT_EQ(camera().keys[1].angle, thousandths(200.0f));
    EXPECT_EQ(camera().keys[2].angle, 0.0f);
    // The per-key matrices are built: key 2 keeps key 1's block, its own position.
    EXPECT_EQ(camera().frameMatrices[2][0][0], camera().frameMatrices[1][0][0]);
    EXPECT_EQ(camera().frameMatrices[2][1][3], 5.0f);
    EXPECT_EQ(camera().frameMatrices[2][2][3], -4.0f);
}

TEST_F(SceneLoaderTest, MeshWithoutLinesIsEmptyAndFinalised) {
    load(sceneScript({"n Box01", "n Box02"}));
    const std::vector<Mesh*> meshes = meshesInScriptOrder();
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_STREQ(meshes[0]->name, "Box01");
    EXPECT_EQ(meshes[0]->vertexCount(), 0);
    EXPECT_EQ(meshes[0]->faceCount(), 0);
    // Finalised: an empty mesh's centre divides by no vertices.
    EXPECT_TRUE(std::isnan(meshes[0]->center.x));
    EXPECT_TRUE(std::isnan(meshes[1]->center.x));
}

// After its first line a run takes lines whatever they begin with, so an
// "n" line inside it would become vertex 2 and no second mesh would appear:
// such a run is refused where the other line interrupts it.
TEST_F(SceneLoaderTest, RunsTakeLinesWithoutLookingAtThem) {
    EXPECT_EQ(refusalOf(sceneScript({"n A", "vc 3", "v 1000 1000 1000", "v 2000 2000 2000", "n B", "vc 1",
                                     "v 4000 0 0"})),
              "s.txt:5: run of 3 \"v\" lines interrupted by another line");
}

// The format's line buffer is never terminated: an empty line only puts its
// CR over the first byte and is ignored, while a line whose field is missing
// would scan on into what a longer earlier line left behind ("vc " reading
// the " 2" of "cr 1 2 3 4000"): it is refused for its own bytes instead.
TEST_F(SceneLoaderTest, LineBufferKeepsBytesOfLongerLines) {
    load(sceneScript({"n A", "cr 1 2 3 4000", "", "vc 2", "v 0 0 0", "v 0 0 0", ""}));
    EXPECT_EQ(scene->meshes.back().vertexCount(), 2);
    EXPECT_EQ(refusalOf(sceneScript({"n A", "cr 1 2 3 4000", "vc ", "v 0 0 0", "v 0 0 0", ""})),
              "s.txt:3: vc needs 1 integer");
}

TEST(MatchPrefix, ComparesTheFirstBytes) {
    EXPECT_TRUE(matchPrefix("vc 8", "vc ", 3));
    EXPECT_FALSE(matchPrefix("vc 8", "v ", 2));
    EXPECT_FALSE(matchPrefix("mr 0", "m ", 2));
    EXPECT_TRUE(matchPrefix("anything", "v ", 0));
    EXPECT_TRUE(matchPrefix("anything", "v ", -3));
}

}  // namespace
}  // namespace glyph
