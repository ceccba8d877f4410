// Scripts as they arrive from disk: line endings of either system, and 3D
// models given where a script belongs.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/timeline.h"

namespace glyph {
namespace {

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// The outcome for a file's bytes: the refusal, or the script's bytes.
std::string prepared(const std::string& text) {
    std::vector<uint8_t> bytes = bytesOf(text);
    if (const auto refusal = prepareSceneScript(bytes, "f.txt")) return *refusal;
    return std::string(bytes.begin(), bytes.end());
}

const std::string kMesh = "d 255\r\nn A\r\nvc 3\r\nic 1\r\nv 0 0 0\r\nv 1000 0 0\r\nv 0 1000 0\r\ni 0 1 2\r\nmr 0\r\n";

std::string withLf(std::string text) {
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at)) text.erase(at, 1);
    return text;
}

TEST(SceneFileLines, LfFilesReadAsCrLf) {
    struct Case {
        const char* what;
        std::string file;
        std::string script;
    };
    const Case cases[] = {
        // The format's own files stay byte for byte, end byte appended.
        {"CR LF", kMesh, kMesh + "\xFF"},
        {"CR LF with its end byte", kMesh + "\xFF", kMesh + "\xFF"},
        {"LF", withLf(kMesh), kMesh + "\xFF"},
        {"LF with its end byte", withLf(kMesh) + "\xFF", kMesh + "\xFF"},
        // A CR inside a line is content, not an ending.
        {"LF with empty lines", "mc 0\n\n\nmc 1\n", "mc 0\r\n\r\n\r\nmc 1\r\n\xFF"},
        // Bytes after the end byte are not lines: left as they are.
        {"LF before an end byte and trailing bytes", "mc 0\n\xFFjunk\nmore\r\n", "mc 0\r\n\xFFjunk\nmore\r\n\xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prepared(c.file), c.script);
    }
}

TEST(SceneFileLines, MixedEndingsAreRefusedWithTheWayToConvert) {
    const std::string advice =
        ": give every line the same ending, e.g. sed -i 's/\\r$//' f.txt (LF) or unix2dos f.txt (CR LF)";
    struct Case {
        const char* what;
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"bare LF after CR LF", "mc 0\r\nmc 1\r\nmc 2\nmc 3\r\n",
         "f.txt:3: line ended by a bare LF, while the lines before end in CR LF" + advice},
        {"CR LF after bare LF", "mc 0\nmc 1\r\n", "f.txt:2: line ended by CR LF, while the lines before end in a bare LF" + advice},
        // The loader would read the LF-only line with the stale bytes of the
        // one before; the validator's own message stays for data in memory.
        {"a lone empty LF line", "mc 0\r\n\nmc 1\r\n",
         "f.txt:2: line ended by a bare LF, while the lines before end in CR LF" + advice},
        // Other faults of an LF file name their line as in the file.
        {"LF file with a fault", "mc 0\nn A\nvc 2\nmc 1\n", "f.txt:3: no \"v\" lines fill the mesh's 2 vertices"},
        {"LF file without a last LF", "mc 0\nmc 1", "f.txt:2: data ends inside a line, without the end byte 0xFF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prepared(c.file), c.message);
    }
}

// An LF script loads into exactly the scene its CR LF form makes, timeline
// block and overlay line included.
TEST(SceneFileLines, LfScriptLoadsLikeItsCrLfForm) {
    const std::string crLf = kMesh + "c 50000 2550000 785\r\ncp 0 0 0\r\ntl 30 20\r\nto 0\r\ntf 1 2 16777216\r\n";
    std::vector<uint8_t> fromCrLf = bytesOf(crLf);
    std::vector<uint8_t> fromLf = bytesOf(withLf(crLf));
    Scene sceneFromLf;
    ASSERT_EQ(prepareSceneScript(fromCrLf, "a.txt"), std::nullopt);
    ASSERT_EQ(prepareSceneScript(fromLf, "b.txt", sceneFromLf), std::nullopt);
    EXPECT_EQ(fromLf, fromCrLf);
    EXPECT_EQ(sceneFromLf.timeline.frameLimit, 30);
}

TEST(SceneFileModels, ModelsAreNamedWithTheWayToImportThem) {
    std::string glb("glTF\x02\0\0\0\x40\0\0\0JSON", 16);
    std::string binaryStl(80, ' ');
    binaryStl += std::string("\x01\0\0\0", 4) + std::string(50, '\0');
    std::string stlWithSolidHeader = "solid exported" + std::string(66, ' ') + std::string("\x02\0\0\0", 4) +
                                     std::string(100, '\0');
    struct Case {
        const char* what;
        std::string file;
        const char* format;
    };
    const Case cases[] = {
        {"GLB", glb, "glTF binary (GLB)"},
        {"glTF JSON", "{\n  \"asset\": {\"version\": \"2.0\"},\n  \"scenes\": []\n}\n", "glTF"},
        {"glTF JSON after a byte order mark", "\xEF\xBB\xBF{\"asset\":{\"version\":\"2.0\"}}", "glTF"},
        {"binary FBX", std::string("Kaydara FBX Binary  \0\x1a\0", 23), "FBX"},
        {"ASCII FBX", "; FBX 7.4.0 project file\n; ----\nFBXHeaderExtension:  {\n}\n", "FBX"},
        {"COLLADA", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<COLLADA xmlns=\"x\" version=\"1.4.1\">\n</COLLADA>\n",
         "COLLADA (DAE)"},
        {"PLY", "ply\nformat ascii 1.0\nelement vertex 3\nend_header\n", "PLY"},
        {"ASCII STL", "solid cube\n  facet normal 0 0 1\n    outer loop\n", "STL"},
        {"binary STL", binaryStl, "STL"},
        {"binary STL with a solid header", stlWithSolidHeader, "STL"},
        {"OBJ", "# made by hand\nmtllib a.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", "Wavefront OBJ"},
        {"OBJ with CR LF", "o cube\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 1 2 3\r\n", "Wavefront OBJ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(prepared(c.file), std::string("f.txt: a 3D model (") + c.format +
                                        "), not a scene script; import it first: glyphmotor-import f.txt -o SCRIPT");
    }
}

// Text that merely resembles a model stays a script: an ignored first line,
// a valid script with "f " lines, and a refused script without face lines.
TEST(SceneFileModels, ScriptsAreNotTakenForModels) {
    EXPECT_EQ(prepared("glTF is a format\r\nmc 0\r\n"), "glTF is a format\r\nmc 0\r\n\xFF");
    EXPECT_EQ(prepared("f 1 2 3\r\n" + kMesh), "f 1 2 3\r\n" + kMesh + "\xFF");
    EXPECT_EQ(prepared("n A\r\nvc 1\r\nv 0 0\r\n"), "f.txt:3: v needs 3 numbers");
}

TEST(SceneFileLines, TheKeptCrLfScenesStillLoad) {
    for (const char* name : {"/tests/scenes/small_scene.txt", "/tests/scenes/golden_scene.txt"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> script;
        EXPECT_EQ(readSceneFile(std::string(GLYPH_SOURCE_DIR) + name, script), std::nullopt);
    }
}

}  // namespace
}  // namespace glyph
