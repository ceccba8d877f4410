// The scene parser against a straightforward reference reading (the
// format's loader over its unterminated line buffer): every script it
// accepts gives the same scene, every float bit for bit, on the embedded
// script, the test scenes, the fuzz corpus, and truncations and byte changes
// of them; a refusal leaves the scene as freshly constructed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/embedded_scene.h"
#include "scene/line_endings.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "tests/support/reference_scene_reading.h"
#include "tests/support/scene_difference.h"

namespace glyph {
namespace {

// Returns whether the parser accepted the bytes.
bool expectSameReading(const std::vector<uint8_t>& bytes, const std::string& what) {
    SCOPED_TRACE(what);
    auto parsed = std::make_unique<Scene>();
    const std::optional<std::string> refusal = parseScene(bytes.data(), bytes.size(), "s.txt", *parsed);
    if (refusal) {
        EXPECT_EQ(refusal->rfind("s.txt:", 0), 0u) << *refusal;
        EXPECT_EQ(testing::differenceOf(*parsed, Scene()), "") << "a refused parse leaves a fresh scene";
        return false;
    }
    EXPECT_EQ(testing::differenceOf(*parsed, *testing::referenceScene(bytes.data())), "");
    return true;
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
    EXPECT_TRUE(expectSameReading(std::vector<uint8_t>(embeddedScene, embeddedScene + embeddedSceneSize), "embedded"));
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
    int accepted = 0;
    for (const std::vector<uint8_t>& script : scripts) {
        for (size_t cut = 0; cut < script.size(); ++cut) {
            std::vector<uint8_t> shorter(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(cut));
            shorter.push_back(kScriptEndByte);
            accepted += expectSameReading(shorter, "cut at " + std::to_string(cut));
            ++checked;
        }
        // The corpus's small scene repeats its lines: its head stands for it.
        constexpr size_t kChangedBytes = 200;
        for (size_t at = 0; at < script.size() && at < kChangedBytes; ++at) {
            for (uint8_t byte : replacements) {
                std::vector<uint8_t> changed = script;
                if (changed[at] == byte) continue;
                changed[at] = byte;
                accepted += expectSameReading(changed, "byte " + std::to_string(at) + " = " + std::to_string(byte));
                ++checked;
            }
        }
        if (HasFailure()) return;
    }
    // Enough of both verdicts for the comparison to mean something.
    EXPECT_GT(accepted, 500);
    EXPECT_GT(checked - accepted, 500);
}

}  // namespace
}  // namespace glyph
