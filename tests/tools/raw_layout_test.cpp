// The raw file is read by checkers outside this program: its layout is read
// back here word by word against the frame code driven directly, not through
// the tool's own capture code.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "app/flight.h"
#include "assets/embedded_scene.h"
#include "console/presenter.h"
#include "scene/scene_parser.h"
#include "tests/tools/tool_test_support.h"
#include "tools/render/render_run.h"

namespace glyph::tools {
namespace {

using testing::le16;
using testing::le32;
using testing::readBytes;
using testing::TempDir;

struct Expected {
    std::vector<uint32_t> frame;
    std::vector<uint16_t> odd, even;
    std::vector<uint32_t> color, depth;
};

// The player's own sequence for frames in increasing order.
std::vector<Expected> renderDirectly(const std::vector<int32_t>& frames) {
    auto r = std::make_unique<RasterTarget>();
    r->allocate(kSupersample);
    Scene scene;
    EXPECT_EQ(parseScene(embeddedScene, embeddedSceneSize, "embedded", scene), std::nullopt);
    const AttributeTables tables = buildAttributeTables();
    std::vector<Expected> out;
    for (int32_t n : frames) {
        renderFlightFrame(*r, scene, n, 5.0f * static_cast<float>(n + 1));
        Expected e;
        e.frame.assign(r->frame, r->frame + kFramePixels);
        CHAR_INFO cells[kConsoleCells];
        buildCells(r->frame, tables, true, cells);
        for (const CHAR_INFO& c : cells) e.odd.push_back(c.Attributes);
        buildCells(r->frame, tables, false, cells);
        for (const CHAR_INFO& c : cells) e.even.push_back(c.Attributes);
        e.color.assign(r->colorBuffer(), r->colorBuffer() + r->width * r->height);
        e.depth.assign(r->depthBuffer(), r->depthBuffer() + r->width * r->height);
        out.push_back(std::move(e));
    }
    return out;
}

void expectLayout(const std::vector<uint8_t>& bytes, const Expected& e, bool hires) {
    const size_t hiresWords = e.color.size();
    ASSERT_EQ(bytes.size(), 8000u * 4 + 4000u * 2 * 2 + (hires ? hiresWords * 8 : 0));
    size_t at = 0;
    for (size_t i = 0; i < 8000; ++i, at += 4) ASSERT_EQ(le32(bytes, at), e.frame[i]) << "frame word " << i;
    for (size_t i = 0; i < 4000; ++i, at += 2) ASSERT_EQ(le16(bytes, at), e.odd[i]) << "odd cell " << i;
    for (size_t i = 0; i < 4000; ++i, at += 2) ASSERT_EQ(le16(bytes, at), e.even[i]) << "even cell " << i;
    if (!hires) return;
    for (size_t i = 0; i < hiresWords; ++i, at += 4) ASSERT_EQ(le32(bytes, at), e.color[i]) << "colour word " << i;
    for (size_t i = 0; i < hiresWords; ++i, at += 4) ASSERT_EQ(le32(bytes, at), e.depth[i]) << "depth word " << i;
}

TEST(RawLayout, MatchesTheRendererWordForWord) {
    for (const bool hires : {false, true}) {
        SCOPED_TRACE(hires ? "with hires" : "without hires");
        TempDir dir;
        RenderOptions o;
        o.frames = {0, 366};  // 366 is flashed: flag bits in frame and white dither in the cells
        o.format = OutputFormat::Raw;
        o.outDir = dir.path().string();
        o.hires = hires;
        std::ostringstream errors;
        ASSERT_EQ(runRender(o, errors, false), kExitDone) << errors.str();

        const std::vector<Expected> expected = renderDirectly(o.frames);
        expectLayout(readBytes(dir.path() / "frame-00000.raw"), expected[0], hires);
        expectLayout(readBytes(dir.path() / "frame-00366.raw"), expected[1], hires);
        // The two phases differ on a flashed frame, so an odd/even mix-up shows.
        EXPECT_NE(expected[1].odd, expected[1].even);
    }
}

}  // namespace
}  // namespace glyph::tools
