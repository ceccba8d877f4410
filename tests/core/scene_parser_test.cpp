// The scene parser against the two-pass reading it replaces (the validator,
// then the trusting loader over its unterminated line buffer): the same
// verdict and message, and when accepted the same scene, every float bit for
// bit, on the embedded script, the test scenes, the fuzz corpus, and
// truncations and byte changes of them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/embedded_scene.h"
#include "scene/line_endings.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_parser.h"
#include "scene/scene_validator.h"

namespace glyph {
namespace {

template <typename T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

template <typename T>
bool sameBits(const T* a, const T* b, int32_t count) {
    if (count <= 0) return true;
    return std::memcmp(a, b, sizeof(T) * static_cast<size_t>(count)) == 0;
}

template <typename T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), sizeof(T) * a.size()) == 0);
}

// Empty when the scenes agree, else the first field that differs.
std::string differenceOf(const Scene& a, const Scene& b) {
    const Mesh* m = a.meshes;
    const Mesh* n = b.meshes;
    for (int index = 0; m != nullptr || n != nullptr; ++index, m = m->next, n = n->next) {
        const std::string at = "mesh " + std::to_string(index) + " from the head: ";
        if (m == nullptr || n == nullptr) return at + "missing";
        if (std::strcmp(m->name, n->name) != 0) return at + "name";
        if (m->vertexCount != n->vertexCount || m->faceCount != n->faceCount) return at + "counts";
        if (!sameBits(m->vertices, n->vertices, m->vertexCount)) return at + "vertices";
        if (!sameBits(m->faces, n->faces, m->faceCount)) return at + "faces";
        if (!sameBits(m->faceColors, n->faceColors, m->faceCount)) return at + "face colours";
        if (m->color != n->color) return at + "colour";
        if (!sameBits(m->center, n->center) || !sameBits(m->radius, n->radius)) return at + "bounds";
    }
    if (!sameBits(a.palette, b.palette)) return "palette";
    const Camera& c = a.camera;
    const Camera& d = b.camera;
    if (!sameBits(c.view, d.view) || !sameBits(c.base, d.base)) return "camera matrices";
    if (!sameBits(c.nearPlane, d.nearPlane) || !sameBits(c.farPlane, d.farPlane) || !sameBits(c.fovScale, d.fovScale))
        return "lens";
    if (c.keyCount != d.keyCount || !sameBits(c.keys, d.keys)) return "camera keys";
    if (!sameBits(c.frameMatrices, d.frameMatrices)) return "frame matrices";
    const Timeline& s = a.timeline;
    const Timeline& t = b.timeline;
    if (s.frameLimit != t.frameLimit || s.fixedCameraAfter != t.fixedCameraAfter || s.showOverlay != t.showOverlay)
        return "timeline figures";
    if (!sameBits(s.clipping, t.clipping) || !sameBits(s.flashes, t.flashes)) return "timeline rows";
    return {};
}

// The old reading and the parser on the same bytes must agree entirely.
void expectSameReading(const std::vector<uint8_t>& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    const std::optional<std::string> verdict = validateScene(bytes.data(), bytes.size(), "s.txt");
    auto parsed = std::make_unique<Scene>();
    const std::optional<std::string> refusal = parseScene(bytes.data(), bytes.size(), "s.txt", *parsed);
    ASSERT_EQ(refusal, verdict);
    auto fresh = std::make_unique<Scene>();
    if (refusal) {
        EXPECT_EQ(differenceOf(*parsed, *fresh), "") << "a refused parse leaves a fresh scene";
        return;
    }
    auto loaded = std::make_unique<Scene>();
    auto loader = std::make_unique<SceneLoader>();
    loader->load(loaded.get(), bytes.data());
    EXPECT_EQ(differenceOf(*parsed, *loaded), "");
}

std::vector<uint8_t> fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file's bytes as the scene reader completes them: CR LF lines, end byte.
std::vector<uint8_t> completed(std::vector<uint8_t> bytes) {
    if (giveLinesCrLf(bytes, "s.txt")) return bytes;
    if (bytes.empty() || bytes.back() != kScriptEndByte) bytes.push_back(kScriptEndByte);
    return bytes;
}

std::vector<std::filesystem::path> filesIn(const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(GLYPH_SOURCE_DIR) + folder))
        files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
}

TEST(SceneParser, ReadsTheEmbeddedScriptAsTheLoaderDoes) {
    expectSameReading(std::vector<uint8_t>(embeddedScene, embeddedScene + embeddedSceneSize), "embedded");
}

TEST(SceneParser, ReadsTestScenesAndTheFuzzCorpusAsBefore) {
    std::vector<std::filesystem::path> files = filesIn("/tests/scenes");
    const std::vector<std::filesystem::path> corpus = filesIn("/tests/fuzz/corpus");
    files.insert(files.end(), corpus.begin(), corpus.end());
    ASSERT_GT(files.size(), 5u);
    for (const auto& file : files) {
        const std::vector<uint8_t> bytes = fileBytes(file);
        expectSameReading(bytes, file.filename().string() + " as it is");
        expectSameReading(completed(bytes), file.filename().string() + " completed");
    }
}

// Deterministic damage: every cut of a small script, and bytes replaced by
// those that steer the reading (line ends, the end byte, blanks, signs,
// digits, keyword letters, a zero byte).
TEST(SceneParser, AgreesOnDamagedScripts) {
    std::vector<std::vector<uint8_t>> scripts;
    for (const auto& file : filesIn("/tests/fuzz/corpus")) scripts.push_back(completed(fileBytes(file)));
    const uint8_t replacements[] = {'\r', '\n', 0xFF, ' ', '-', '0', '9', 'v', 'i', 'n', 'm', 'c', 't', 0, '.', 'e'};
    int checked = 0;
    for (const std::vector<uint8_t>& script : scripts) {
        for (size_t cut = 0; cut < script.size(); ++cut) {
            std::vector<uint8_t> shorter(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(cut));
            shorter.push_back(kScriptEndByte);
            expectSameReading(shorter, "cut at " + std::to_string(cut));
            ++checked;
        }
        // The corpus's small scene repeats its lines: its head stands for it.
        constexpr size_t kChangedBytes = 400;
        for (size_t at = 0; at < script.size() && at < kChangedBytes; ++at) {
            for (uint8_t byte : replacements) {
                std::vector<uint8_t> changed = script;
                if (changed[at] == byte) continue;
                changed[at] = byte;
                expectSameReading(changed, "byte " + std::to_string(at) + " = " + std::to_string(byte));
                ++checked;
            }
        }
        if (HasFailure()) return;
    }
    EXPECT_GT(checked, 1000);
}

}  // namespace
}  // namespace glyph
