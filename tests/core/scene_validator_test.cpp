// The checked path for scripts from outside the binary: one small script per
// refusal with its exact message, the scripts it must accept, and files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "scene/scene.h"
#include "assets/embedded_scene.h"
#include "scene/bounded_file.h"
#include "scene/mesh.h"
#include "scene/scene_file.h"
#include "scene/scene_parser.h"
#include "scene_script_builder.h"

namespace glyph {
namespace {

using testing::bytesOf;
using testing::sceneScript;
using testing::validate;


// Builds a script as first, then count copies of line, then last; for example, ("", "d 0\r\n",
// 1026, "\xFF") gives 1026 palette lines of 5 bytes and the end byte, 5131 bytes in all, without
// passing a thousand lines through sceneScript.
std::string repeatedLines(const std::string& first, const std::string& line, int count, const std::string& last) {
    std::string script = first;
    for (int i = 0; i < count; ++i) script += line;
    return script + last;
}

// One script the validator must refuse: what labels the case in failure output, script holds its
// raw bytes, and message is the whole expected error, compared exactly.
struct Refusal {
    const char* what;
    std::string script;
    const char* message;
};

TEST(SceneValidator, Refusals) {
    // 64 characters, one over the 63 accepted in AcceptsScriptsAtTheLimits.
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
        // A missing field would scan on into what the longer line before left.
        {"count from stale bytes", sceneScript({"n A", "cr 1 70000 3 4", "vc "}), "s.txt:3: vc needs 1 integer"},
        {"vertices never given", sceneScript({"n A", "vc 2", "mc 0"}), "s.txt:2: no \"v\" lines fill the mesh's 2 vertices"},
        {"faces never given", sceneScript({"n A", "ic 1", "n B"}), "s.txt:2: no \"i\" lines fill the mesh's 1 faces"},
        // Allocations replaced unfilled would cost time for a line each.
        {"counts beyond the script's size", repeatedLines("n A\r\n", "vc 9\r\n", 8, "vc 0\r\n\xFF"),
         "s.txt:8: vertex and face counts add up to more than the script's 60 bytes"},
        {"more than 1024 glow meshes", glowMeshes, "s.txt:2051: more than 1024 glow meshes"},
        {"no end byte", "mc 0\r\n", "s.txt:1: script ends without the end byte 0xFF"},
        {"data ends inside a line", "mc 0\r\nmc", "s.txt:2: data ends inside a line, without the end byte 0xFF"},
        {"nothing at all", "", "s.txt:1: script ends without the end byte 0xFF"},
        {"end byte alone", "\xFF", "s.txt:1: no lines before the end byte"},
        {"bare LF", "mc 0\r\nmc 1\n\xFF", "s.txt:2: line ended by a bare LF"},
        {"UTF-16 text", std::string("\xFF\xFEm\0c\0 \0\x31\0\r\0\n\0", 14),
         "s.txt:1: starts with the byte 0xFF, as UTF-16 text does; scripts are 8-bit text"},
        {"more than 65536 meshes", repeatedLines("", "n a\r\n", 65537, "\xFF"), "s.txt:65537: more than 65536 meshes"},
        {"empty line with a bare LF", "mc 0\r\n\n\xFF", "s.txt:2: line ended by a bare LF"},
    };
    // SCOPED_TRACE tags any failure with the case's label, since the cases share one loop and
    // would otherwise be told apart only by their messages.
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        const std::optional<std::string> error = validate(refusal.script);
        // ASSERT stops here if a script is accepted, so the dereference on the next line never
        // meets an empty optional.
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, refusal.message);
    }
}

// Every field the loader scans is a whole number of its kind, in range: no
// wrapped integers, no scan that stops early or reads past the line.
TEST(SceneValidator, FieldRefusals) {
    // Several numbers sit just past a 32-bit boundary: 4294967304 is 2^32 + 8 and 4294967298 is
    // 2^32 + 2, so a scan that wrapped would read 8 or 2 and, for the face index, land on a vertex
    // that exists.
    const Refusal cases[] = {
        {"count beyond 32 bits", sceneScript({"n A", "vc 4294967304"}), "s.txt:2: number out of range"},
        {"count beyond 64 bits", sceneScript({"n A", "vc 99999999999999999999"}), "s.txt:2: number out of range"},
        {"face index beyond 32 bits",
         sceneScript({"n A", "vc 3", "ic 1", "v 0 0 0", "v 0 0 0", "v 0 0 0", "i 0 1 4294967298"}),
         "s.txt:7: number out of range"},
        {"count under 32 bits", sceneScript({"mc -2147483649"}), "s.txt:1: number out of range"},
        {"colour word over 32 bits", sceneScript({"d 4294967296"}), "s.txt:1: number out of range"},
        {"colour word negative", sceneScript({"d -1"}), "s.txt:1: number out of range"},
        {"real beyond a float", sceneScript({"c 1 3.5e38 1"}), "s.txt:1: number out of range"},
        {"vertex with two numbers", sceneScript({"n A", "vc 1", "v 1 2"}), "s.txt:3: v needs 3 numbers"},
        {"rotation with three", sceneScript({"cr 1 2 3"}), "s.txt:1: cr needs 4 numbers"},
        {"lens with a word", sceneScript({"c 1 far 3"}), "s.txt:1: c needs 3 numbers"},
        {"number with a tail", sceneScript({"cp 1 2 3x"}), "s.txt:1: cp needs 3 numbers"},
        {"exponent without digits", sceneScript({"cp 1 2 3e"}), "s.txt:1: cp needs 3 numbers"},
        {"not a decimal number", sceneScript({"cp nan inf 0x10"}), "s.txt:1: cp needs 3 numbers"},
        {"fraction as an index", sceneScript({"d 0", "n A", "mr 0.5"}), "s.txt:3: mr needs 1 integer"},
        {"count missing", sceneScript({"n A", "ic "}), "s.txt:2: ic needs 1 integer"},
        {"extra field", sceneScript({"mc 1 2"}), "s.txt:1: mc takes only 1 integer"},
        {"name with a blank", sceneScript({"n Box 01"}), "s.txt:1: mesh name with a blank"},
        // The name would come from the stale bytes of the line before.
        {"name from stale bytes", sceneScript({"mc 12345", "n "}), "s.txt:2: mesh name missing"},
        // Runs and the "m" block scan every line with their own pattern.
        {"later run line short", sceneScript({"n A", "vc 2", "v 0 0 0", "v 0 0", "mc 0"}), "s.txt:4: v needs 3 numbers"},
        {"run interrupted", sceneScript({"n A", "vc 2", "v 0 0 0", "n B", "mc 0"}),
         "s.txt:4: run of 2 \"v\" lines interrupted by another line"},
        {"m block interrupted", sceneScript({"m 1 0 0", "m 0 1 0", "c 0 0 1", "m 0 0 0", "mc 0"}),
         "s.txt:3: \"m\" block interrupted by another line"},
        {"m row out of range", sceneScript({"m 1 0 0", "m 0 1 0", "m 0 0 1e39", "m 0 0 0", "mc 0"}),
         "s.txt:3: number out of range"},
        // The lens as the loader stores it, held to what the clipping rows must give.
        {"lens near of 0", sceneScript({"c 0 2550000 785"}), "s.txt:1: lens near distance not above 0"},
        {"lens near that scales to 0", sceneScript({"c 1e-44 2550000 785"}), "s.txt:1: lens near distance not above 0"},
        {"lens near behind the eye", sceneScript({"c -50000 2550000 785"}), "s.txt:1: lens near distance not above 0"},
        {"lens far at the near", sceneScript({"c 50000 50000 785"}),
         "s.txt:1: lens far distance not beyond the near distance"},
        {"lens far negative", sceneScript({"c 50000 -2550000 785"}),
         "s.txt:1: lens far distance not beyond the near distance"},
        {"lens without a view", sceneScript({"c 50000 2550000 0"}), "s.txt:1: lens field of view not above 0"},
        {"lens view turned over", sceneScript({"c 50000 2550000 -785"}), "s.txt:1: lens field of view not above 0"},
        {"lens view below a normal float", sceneScript({"c 50000 2550000 1e-36"}),
         "s.txt:1: lens field of view too small to project"},
        {"second lens line checked too", sceneScript({"c 50000 2550000 785", "c 0 1 1"}),
         "s.txt:2: lens near distance not above 0"},
    };
    // Same check as the refusal loop above: each script must be refused, with exactly its message.
    for (const Refusal& refusal : cases) {
        SCOPED_TRACE(refusal.what);
        const std::optional<std::string> error = validate(refusal.script);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(*error, refusal.message);
    }
}

// Each script here sits on the accepted side of a refusal above: 1025 palette entries, a
// 63-character name, "mc 1" with 16379 blanks against 16380, 1024 glow meshes and 65536 meshes.
TEST(SceneValidator, AcceptsScriptsAtTheLimits) {
    // Built like the refusal's glowMeshes but with 1024 meshes, the most that is accepted.
    const std::string glowMeshes = repeatedLines("d 2918577653\r\n", "n G\r\nmr 0\r\n", 1024, "\xFF");
    // The face script gets "d 0\r\n" put in front so that its "mr 0" has one palette entry to
    // index; the matrix script has a doubled blank and an empty line, and the number script mixes
    // signs, leading zeros, bare decimal points, exponents and tabs.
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
        // Numbers at the ends of their ranges and in every notation the format has.
        sceneScript({"mc 2147483647", "mc -2147483648", "mc +007", "d 4294967295", "d +0", "c .5 3.4028234e38 5.",
                     "cr 1e-50 1.5E+3 -0 +2", "cp 1\t2 \t -.5 "}),
        repeatedLines("", "n a\r\n", 65536, "\xFF"),
    };
    for (const std::string& script : accepted) {
        const std::optional<std::string> error = validate(script);
        // The message is streamed only when the expectation fails, and then error holds a value,
        // so *error never reads an empty optional.
        EXPECT_FALSE(error.has_value()) << *error;
    }
}

// The scene built into the binary goes through parseScene under the name "embedded" and must raise
// no error, so it stays within every limit tested above.
TEST(SceneValidator, EmbeddedSceneIsAccepted) {
    Scene scene;
    const std::optional<std::string> error = parseScene(embeddedScene, embeddedSceneSize, "embedded", scene);
    EXPECT_FALSE(error.has_value()) << *error;
}

// Writes scripts to gtest's temporary directory and removes every file it wrote after each test,
// even a failed one.
class SceneFileTest : public ::testing::Test {
protected:
    // Opens the file in binary mode, so CRLF pairs and 0xFF bytes reach the disk unchanged; the
    // unnamed stream is destroyed at the end of the statement, which flushes and closes the file
    // before the path is handed back.
    std::string writeFile(const std::string& name, const std::string& bytes) {
        const std::string path = ::testing::TempDir() + name;
        std::ofstream(path, std::ios::binary) << bytes;
        paths_.push_back(path);
        return path;
    }
    // Removes only the paths recorded by writeFile; the FIFO made with mkfifo is removed by its
    // own test.
    void TearDown() override {
        for (const std::string& path : paths_) std::remove(path.c_str());
    }

private:
    std::vector<std::string> paths_;
};

// A 6-byte script without an end byte comes back as 7 bytes with 0xFF added; a file that already
// ends in 0xFF also gives 7, so no second end byte is added.
TEST_F(SceneFileTest, EndByteIsAppendedUnlessPresent) {
    std::vector<uint8_t> script;
    EXPECT_FALSE(readSceneFile(writeFile("plain.txt", "mc 0\r\n"), script).has_value());
    EXPECT_EQ(script, (std::vector<uint8_t>{'m', 'c', ' ', '0', '\r', '\n', 0xFF}));
    EXPECT_FALSE(readSceneFile(writeFile("ended.txt", "mc 0\r\n\xFF"), script).has_value());
    // script is reused from the first call, so a size of 7 rather than 14 shows the read replaces
    // the vector's contents.
    EXPECT_EQ(script.size(), 7u);
}

// Errors carry the file's path where validate's cases show s.txt.
TEST_F(SceneFileTest, ErrorsNameTheFile) {
    std::vector<uint8_t> script;
    const std::string bad = writeFile("bad.txt", "n A\r\nvc 1\r\n");
    EXPECT_EQ(readSceneFile(bad, script), bad + ":2: no \"v\" lines fill the mesh's 1 vertices");
    const std::string missing = ::testing::TempDir() + "no_such_scene.txt";
    // An unopenable path gives the path, "cannot open" and the system's text for the error.
    EXPECT_EQ(readSceneFile(missing, script), missing + ": cannot open: No such file or directory");
}

// Files that are not scripts are refused before anything is read: no wait on
// a FIFO, no endless read of a device, no exception from reading a folder.
TEST_F(SceneFileTest, OnlyRegularFilesWithinTheLimit) {
    // Any FIFO left from an earlier run is removed first, because mkfifo fails on a path that
    // exists.
    const std::string fifo = ::testing::TempDir() + "scene_fifo";
    std::remove(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = writeFile("huge.txt", "");
    // One byte past the limit; truncate grows the file without writing data, so the size check is
    // met without filling the disk.
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxSceneFileBytes) + 1), 0);  // sparse: no disk used
    struct Case {
        std::string path;
        const char* reason;
    };
    // The temporary directory itself stands in as a folder.
    const std::string folder = ::testing::TempDir();
    const Case cases[] = {
        {folder, "a folder, not a regular file"},
        {"/dev/zero", "a character device, not a regular file"},
        {fifo, "a FIFO, not a regular file"},
        {huge, "larger than 1073741824 bytes"},
    };
    // A fresh vector per case, so no case sees bytes left by another; each error is the path
    // followed by the reason.
    for (const Case& c : cases) {
        std::vector<uint8_t> script;
        EXPECT_EQ(readSceneFile(c.path, script), c.path + ": " + c.reason);
    }
    // The FIFO is not in paths_, so TearDown would leave it behind.
    std::remove(fifo.c_str());
}

// The limit holds for the bytes read, not only for the size the file claims:
// files of /proc claim 0 bytes.
TEST_F(SceneFileTest, LimitCountsTheBytesRead) {
    // readRegularFile takes the limit as an argument and reports errors without the path.
    std::vector<uint8_t> bytes;
    const std::string ten = writeFile("ten.txt", "0123456789");
    // Ten bytes at a limit of 10 are read in full: the limit itself is allowed.
    EXPECT_FALSE(readRegularFile(ten, 10, bytes).has_value());
    EXPECT_EQ(bytes.size(), 10u);
    // The same file at a limit of 9 is refused.
    EXPECT_EQ(readRegularFile(ten, 9, bytes), "larger than 9 bytes");
    // /proc/self/maps reports a size of 0 but yields more than 16 bytes, so this refusal can come
    // only from counting the bytes actually read.
    EXPECT_EQ(readRegularFile("/proc/self/maps", 16, bytes), "larger than 16 bytes");
}

// The small scene kept under tests/scenes: loads through the checked path,
// and every box is closed and wound outward, so the back-face test keeps the
// faces turned to the camera.
TEST(SmallScene, LoadsWithOutwardFaces) {
    auto renderer = std::make_unique<Scene>();
    // GLYPH_SOURCE_DIR points the load at the source tree, so the test does not depend on the
    // directory it runs in.
    const std::optional<std::string> error =
        loadSceneFile(std::string(GLYPH_SOURCE_DIR) + "/tests/scenes/small_scene.txt", *renderer);
    ASSERT_FALSE(error.has_value()) << *error;
    // The script gives six camera keys.
    EXPECT_EQ(renderer->camera.keyCount, 6);
    // The near plane is compared exactly against the float the loader stores, not against a
    // rounded decimal.
    EXPECT_EQ(renderer->camera.nearPlane, 50.000003814697266f);
    int meshCount = 0;
    int glowCount = 0;
    // Each face's normal comes from its winding, as the cross product of b − a and c − a; its dot
    // product with a minus the mesh centre is positive only when the normal points away from the
    // centre.
    for (const Mesh& each : renderer->meshes) {
        const Mesh* mesh = &each;
        SCOPED_TRACE(mesh->name);
        ++meshCount;
        glowCount += mesh->isGlow() ? 1 : 0;
        for (int32_t j = 0; j < mesh->faceCount(); ++j) {
            const Face& face = mesh->faces[j];
            const Vec4 a(mesh->vertices[face.a].x, mesh->vertices[face.a].y, mesh->vertices[face.a].z);
            const Vec4 b(mesh->vertices[face.b].x, mesh->vertices[face.b].y, mesh->vertices[face.b].z);
            const Vec4 c(mesh->vertices[face.c].x, mesh->vertices[face.c].y, mesh->vertices[face.c].z);
            const Vec4 outward = cross(subtract3(b, a), subtract3(c, a));
            // Reports the face index, so a failure names both the mesh (through the trace) and the
            // face.
            EXPECT_GT(dot(outward, subtract3(a, mesh->center)), 0.0) << "face " << j;
        }
    }
    // Seven meshes, exactly one of them a glow mesh.
    EXPECT_EQ(meshCount, 7);
    EXPECT_EQ(glowCount, 1);
    // The last mesh in the file is Box04.
    EXPECT_EQ(std::string(renderer->meshes.back().name), "Box04");
}

}  // namespace
}  // namespace glyph
