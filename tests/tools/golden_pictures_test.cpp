// Golden pictures: frames of a small fixed scene rendered to raw files and
// compared with the committed ones under tests/golden, so any change to
// the picture shows up in review. The frames are those of the committed
// files; scripts/update-golden-pictures.sh rewrites them after an intended
// change.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/tools/tool_test_support.h"
#include "tools/render/raw_format.h"
#include "tools/render/render_run.h"

namespace glyph::tools {
namespace {

namespace fs = std::filesystem;
using testing::le16;
using testing::le32;
using testing::readBytes;
using testing::TempDir;

const fs::path kGoldenDir = fs::path(GLYPH_SOURCE_DIR) / "tests" / "golden";
const fs::path kGoldenScene = fs::path(GLYPH_SOURCE_DIR) / "tests" / "scenes" / "golden_scene.txt";

std::vector<int32_t> goldenFrames() {
    std::vector<int32_t> frames;
    for (const auto& entry : fs::directory_iterator(kGoldenDir)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 15 && name.rfind("frame-", 0) == 0 && name.substr(11) == ".raw") {
            frames.push_back(std::stoi(name.substr(6, 5)));
        }
    }
    std::sort(frames.begin(), frames.end());
    return frames;
}

// How a frame differs, in terms a reviewer can act on.
std::string describeDifference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want) {
    if (got.size() != want.size()) {
        return "size " + std::to_string(got.size()) + " instead of " + std::to_string(want.size());
    }
    int pixels = 0, cells = 0, first = -1;
    for (size_t i = 0; i < 8000; ++i) {
        if (le32(got, i * 4) != le32(want, i * 4)) {
            if (first < 0) first = static_cast<int>(i);
            ++pixels;
        }
    }
    for (size_t i = 0; i < 8000; ++i) cells += le16(got, kRawFrameBytes + i * 2) != le16(want, kRawFrameBytes + i * 2);
    std::ostringstream text;
    text << pixels << " frame pixels differ";
    if (first >= 0) text << " (first at x " << first % 80 << ", y " << first / 80 << ")";
    text << ", " << cells << " cell attributes of the two phases differ";
    return text.str();
}

TEST(GoldenPictures, SmallSceneFramesAreUnchanged) {
    const std::vector<int32_t> frames = goldenFrames();
    ASSERT_FALSE(frames.empty()) << "no golden files in " << kGoldenDir;

    TempDir dir;
    RenderOptions o;
    o.frames = frames;
    o.format = OutputFormat::Raw;
    o.outDir = dir.path().string();
    o.scenePath = kGoldenScene.string();
    std::ostringstream errors;
    ASSERT_EQ(runRender(o, errors, false), kExitDone) << errors.str();

    for (int32_t n : frames) {
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.raw", n);
        SCOPED_TRACE(name);
        const std::vector<uint8_t> got = readBytes(dir.path() / name);
        const std::vector<uint8_t> want = readBytes(kGoldenDir / name);
        EXPECT_TRUE(got == want) << describeDifference(got, want)
                                 << "; if the change is intended, run scripts/update-golden-pictures.sh";
    }
}

}  // namespace
}  // namespace glyph::tools
