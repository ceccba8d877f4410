// The checked path for scripts from outside the binary: one small script per
// refusal with its exact message, the scripts it must accept, and files.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "scene/scene.h"
#include "assets/embedded_scene.h"
#include "scene/mesh.h"
#include "scene/scene_file.h"
#include "scene/scene_validator.h"
#include "scene_script_builder.h"

namespace glyph {
namespace {

using test::bytesOf;
using test::sceneScript;

std::optional<std::string> validate(const std::string& script) {
    return validateScene(bytesOf(script), script.size(), "s.txt");
}

std::string repeatedLines(const std::string& first, const std::string& line, int count, const std::string& last) {
    std::string script = first;
    for (int i = 0; i < count; ++i) script += line;
    return script + last;
}

struct Refusal {
    const char* what;
    std::string script;
    const char* message;
};

TEST(SceneValidator, Refusals) {
    const std::string longName(64, 'a');
    const std::string glowMeshes = repeatedLines("d 2918577653\r\n", "n G\r\nmr 0\r\n", 1025, "\xFF");
    const Refusal cases[] = {
        {"palette beyond its capacity", repeatedLines("", "d 0\r\n", 1026, "\xFF"),
         "s.txt:1026: more than 1025 palette entries"},
        {"name over 63 characters", sceneScript({"n " + longName}), "s.txt:1: mesh name longer than 63 characters"},
        {"name missing", sceneScript({"n "}), "s.txt:1: mesh name missing"},
        {"line over 16384 bytes", sceneScript({"mc 0", "mc 1" + std::string(16380, ' ')}),
         "s.txt:2: line longer than 16384 bytes"},
        {"v before vc", sceneScript({"n A", "v 0 0 0"}), "s.txt:2: \"v\" line before any \"vc\" line"},
        {"i before ic", sceneScript({"n A", "vc 1", "v 0 0 0", "i 0 0 0"}), "s.txt:4: \"i\" line before any \"ic\" line"},
        {"v after a count of 0", sceneScript({"n A", "vc 0", "v 0 0 0"}), "s.txt:3: \"v\" line after a \"vc\" count of 0"},
        // The last "vc" count carries over to a mesh that has none of its own.
        {"run from another mesh's count",
         sceneScript({"n A", "vc 2", "v 0 0 0", "v 0 0 0", "n B", "v 0 0 0", "v 0 0 0", "mc 0"}),
         "s.txt:6: run of 2 \"v\" lines exceeds the mesh's 0 vertices"},
        {"face run over the faces",
         sceneScript({"n A", "vc 1", "ic 1", "v 0 0 0", "i 0 0 0", "n B", "vc 1", "v 0 0 0", "i 0 0 0", "mc 0"}),
         "s.txt:9: run of 1 \"i\" lines exceeds the mesh's 0 faces"},
        {"run ends on the last line", sceneScript({"n A", "vc 2", "v 0 0 0", "v 0 0 0"}),
         "s.txt:3: run of 2 \"v\" lines reaches the end of the script"},
        {"run longer than the script", sceneScript({"n A", "vc 3", "v 0 0 0", "v 0 0 0"}),
         "s.txt:3: run of 3 \"v\" lines reaches the end of the script"},
        {"run starts on the last line", sceneScript({"n A", "vc 2", "v 0 0 0"}),
         "s.txt:3: run of 2 \"v\" lines reaches the end of the script"},
        {"m block ends on the last line", sceneScript({"m 1 0 0", "m 0 1 0", "m 0 0 1", "m 0 0 0"}),
         "s.txt:1: \"m\" block reaches the end of the script"},
        {"m block cut short", sceneScript({"mc 0", "m 1 0 0", "m 0 1 0"}),
         "s.txt:2: \"m\" block reaches the end of the script"},
        {"vertex index too high",
         sceneScript({"n A", "vc 3", "ic 2", "v 0 0 0", "v 0 0 0", "v 0 0 0", "i 0 1 2", "i 2 3 1", "mc 0"}),
         "s.txt:8: vertex index 3 outside the mesh's 3 vertices"},
        {"vertex index negative",
         sceneScript({"n A", "vc 3", "ic 1", "v 0 0 0", "v 0 0 0", "v 0 0 0", "i 0 -1 2", "mc 0"}),
         "s.txt:7: vertex index -1 outside the mesh's 3 vertices"},
        // Indices are held against the vertices the mesh has when it closes.
        {"vertices re-allocated after the faces",
         sceneScript({"n A", "vc 3", "ic 1", "v 0 0 0", "v 0 0 0", "v 0 0 0", "i 0 1 2", "vc 1", "v 0 0 0", "n B"}),
         "s.txt:7: vertex index 2 outside the mesh's 1 vertices"},
        // The first fault is reported, though indices are judged at the close.
        {"index fault before a later fault",
         sceneScript({"d 0", "n A", "vc 3", "ic 1", "v 0 0 0", "v 0 0 0", "v 0 0 0", "i 0 1 3", "mr 1", "mc 0"}),
         "s.txt:8: vertex index 3 outside the mesh's 3 vertices"},
        {"palette index past the entries", sceneScript({"d 0", "n A", "mr 1"}),
         "s.txt:3: palette index 1 outside the palette's 1 entries"},
        {"palette index negative", sceneScript({"d 0", "n A", "mr -1"}),
         "s.txt:3: palette index -1 outside the palette's 1 entries"},
        {"key index 262144", repeatedLines("", "cp 0 0 0\r\n", 262145, "\xFF"),
         "s.txt:262145: \"cp\" line for key 262144, beyond the 262144 keys"},
        {"mesh command before the first n", sceneScript({"d 0", "mr 0"}), "s.txt:2: \"mr\" line before the first \"n\" line"},
        {"v before the first n", sceneScript({"vc 1", "v 0 0 0"}), "s.txt:1: \"vc\" line before the first \"n\" line"},
        {"too many vertices", sceneScript({"n A", "vc 65537"}), "s.txt:2: vertex count 65537 outside 0 to 65536"},
        {"negative face count", sceneScript({"n A", "ic -1"}), "s.txt:2: face count -1 outside 0 to 65536"},
        // A missing field scans on into what the longer line before left.
        {"count from stale bytes", sceneScript({"n A", "cr 1 70000 3 4", "vc "}),
         "s.txt:3: vertex count 70000 outside 0 to 65536"},
        {"vertices never given", sceneScript({"n A", "vc 2", "mc 0"}), "s.txt:2: no \"v\" lines fill the mesh's 2 vertices"},
        {"faces never given", sceneScript({"n A", "ic 1", "n B"}), "s.txt:2: no \"i\" lines fill the mesh's 1 faces"},
        {"more than 1024 glow meshes", glowMeshes, "s.txt:2051: more than 1024 glow meshes"},
        {"no end byte", "mc 0\r\n", "s.txt:1: script ends without the end byte 0xFF"},
        {"data ends inside a line", "mc 0\r\nmc", "s.txt:2: data ends inside a line, without the end byte 0xFF"},
        {"nothing at all", "", "s.txt:1: script ends without the end byte 0xFF"},
        {"end byte alone", "\xFF", "s.txt:1: no lines before the end byte"},
        {"bare LF", "mc 0\r\nmc 1\n\xFF", "s.txt:2: line ended by a bare LF"},
        {"empty line with a bare LF", "mc 0\r\n\n\xFF", "s.txt:2: line ended by a bare LF"},
    };
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        const std::optional<std::string> error = validate(refusal.script);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, refusal.message);
    }
}

TEST(SceneValidator, AcceptsScriptsAtTheLimits) {
    const std::string glowMeshes = repeatedLines("d 2918577653\r\n", "n G\r\nmr 0\r\n", 1024, "\xFF");
    const std::string accepted[] = {
        repeatedLines("", "d 0\r\n", 1025, "\xFF"),
        sceneScript({"n " + std::string(63, 'a')}),
        sceneScript({"mc 0", "mc 1" + std::string(16379, ' ')}),
        glowMeshes,
        // Bytes after the end byte are never looked at.
        sceneScript({"mc 0"}) + "garbage\n\n",
        // A run of one may be the last line.
        sceneScript({"n A", "vc 1", "v 0 0 0"}),
        sceneScript({"n Box01", "n Box02"}),
        sceneScript({"n A", "vc 3", "ic 1", "v 0 0 0", "v 0 0 0", "v 0 0 0", "i 0 1 2", "mr 0"}).insert(0, "d 0\r\n"),
        sceneScript({"m 1 0 0", "m  0 1 0", "m 0 0 1", "m 0 0 0", "c 50000 2550000 785", "", "cp 0 0 0"}),
    };
    for (const std::string& script : accepted) {
        const std::optional<std::string> error = validate(script);
        EXPECT_FALSE(error.has_value()) << *error;
    }
}

TEST(SceneValidator, EmbeddedSceneIsAccepted) {
    const std::optional<std::string> error = validateScene(embeddedScene, embeddedSceneSize, "embedded");
    EXPECT_FALSE(error.has_value()) << *error;
}

class SceneFileTest : public ::testing::Test {
protected:
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        paths_.push_back(path);
        return path;
    }
    void TearDown() override {
        for (const std::string& path : paths_) std::remove(path.c_str());
    }

private:
    std::vector<std::string> paths_;
};

TEST_F(SceneFileTest, EndByteIsAppendedUnlessPresent) {
    std::vector<uint8_t> script;
    EXPECT_FALSE(readSceneFile(writeFile("plain.txt", "mc 0\r\n"), script).has_value());
    EXPECT_EQ(script, (std::vector<uint8_t>{'m', 'c', ' ', '0', '\r', '\n', 0xFF}));
    EXPECT_FALSE(readSceneFile(writeFile("ended.txt", "mc 0\r\n\xFF"), script).has_value());
    EXPECT_EQ(script.size(), 7u);
}

TEST_F(SceneFileTest, ErrorsNameTheFile) {
    std::vector<uint8_t> script;
    const std::string bad = writeFile("bad.txt", "n A\r\nvc 1\r\n");
    EXPECT_EQ(readSceneFile(bad, script), bad + ":2: no \"v\" lines fill the mesh's 1 vertices");
    const std::string missing = ::testing::TempDir() + "no_such_scene.txt";
    EXPECT_EQ(readSceneFile(missing, script), missing + ": cannot open the scene file");
}

// The small scene kept under tests/scenes: loads through the checked path,
// and every box is closed and wound outward, so the back-face test keeps the
// faces turned to the camera.
TEST(SmallScene, LoadsWithOutwardFaces) {
    auto renderer = std::make_unique<Scene>();
    const std::optional<std::string> error =
        loadSceneFile(std::string(GLYPH_SOURCE_DIR) + "/tests/scenes/small_scene.txt", *renderer);
    ASSERT_FALSE(error.has_value()) << *error;
    EXPECT_EQ(renderer->camera.keyCount, 6);
    EXPECT_EQ(renderer->camera.nearPlane, 50.000003814697266f);
    int meshCount = 0;
    int glowCount = 0;
    for (const Mesh* mesh = renderer->meshes; mesh != nullptr; mesh = mesh->next) {
        SCOPED_TRACE(mesh->name);
        ++meshCount;
        glowCount += mesh->isGlow() ? 1 : 0;
        for (int32_t j = 0; j < mesh->faceCount; ++j) {
            const Face& face = mesh->faces[j];
            const Vec4 a(mesh->vertices[face.a].x, mesh->vertices[face.a].y, mesh->vertices[face.a].z);
            const Vec4 b(mesh->vertices[face.b].x, mesh->vertices[face.b].y, mesh->vertices[face.b].z);
            const Vec4 c(mesh->vertices[face.c].x, mesh->vertices[face.c].y, mesh->vertices[face.c].z);
            const Vec4 outward = cross(subtract3(b, a), subtract3(c, a));
            EXPECT_GT(dot(outward, subtract3(a, mesh->center)), 0.0) << "face " << j;
        }
    }
    EXPECT_EQ(meshCount, 7);
    EXPECT_EQ(glowCount, 1);
    EXPECT_EQ(std::string(renderer->meshes->name), "Box04");
}

}  // namespace
}  // namespace glyph
