// Playing the flight frame by frame, as the player's loop renders it.
#include "flight_measures.h"

#include <algorithm>
#include <cstring>

#include "app/flight.h"
#include "flight_path.h"
#include "raster/downsample.h"
#include "raster/geometry_pipeline.h"
#include "scene/frame_view.h"
#include "scene/mesh.h"
#include "scene/timeline.h"

namespace scenegen {

namespace {

// The pixel value counted as clear sky; every other value counts as content or, in titleWidth, as
// title.
constexpr uint32_t kClearBlue = 0x000000FFu;
// A frame has content when at least this share of its pixels differs from kClearBlue, and is one
// colour when more than kOneColourShare of its pixels share a single value.
constexpr double kContentShare = 0.20;
constexpr double kOneColourShare = 0.95;

bool isTitle(const glyph::Mesh& mesh) { return std::strcmp(mesh.name, "Text01") == 0 || std::strcmp(mesh.name, "Text03") == 0; }

// Share of the picture width between the leftmost and rightmost column that
// the title alone covers, drawn with the frame's camera and clipping.
double titleWidth(LoadedScene& loaded, const glyph::FrameView& view) {
    // Clears the target and draws only the title, so every pixel differing from kClearBlue
    // afterwards is taken as title; with none, right stays below left and the width is 0. On a
    // picture 320 wide, title pixels from column 10 to 309 give 300 / 320 ≈ 0.94.
    glyph::RasterTarget& target = loaded.target;
    target.clear();
    // Drawn in the player's order, the last mesh first.
    for (auto mesh = loaded.scene.meshes.rbegin(); mesh != loaded.scene.meshes.rend(); ++mesh) {
        if (!isTitle(*mesh)) continue;
        glyph::transformMesh(target, view, *mesh);
        glyph::queueTriangles(target, *mesh);
        glyph::drawTriangles(target);
    }
    glyph::downsample(target);
    int32_t left = glyph::kFrameWidth, right = -1;
    for (int32_t y = 0; y < glyph::kFrameHeight; ++y)
        for (int32_t x = 0; x < glyph::kFrameWidth; ++x)
            if (target.frame[y * glyph::kFrameWidth + x] != kClearBlue) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return right < left ? 0.0 : static_cast<double>(right - left + 1) / glyph::kFrameWidth;
}

// The centre of the mesh projects into the picture, inside the depth range
// and in front of what the frame drew there.
bool centreInView(const glyph::RasterTarget& scene, const glyph::FrameView& camera, const glyph::Mesh& mesh) {
    // First rejects a mesh whose centre lies farther than the far distance plus its radius; the
    // test is written negated so a NaN distance also rejects.
    const glyph::Vec4 offset = glyph::subtract(camera.eye, mesh.center);
    if (!(glyph::dot(offset, offset) < (static_cast<double>(camera.farPlane) + mesh.radius) *
                                           (static_cast<double>(camera.farPlane) + mesh.radius)))
        return false;
    const glyph::Vec4 c =
        glyph::transform(camera.worldToClip, glyph::Vec4(mesh.center.x, mesh.center.y, mesh.center.z, 1.0f));
    // A positive w puts the centre in front of the eye; x and y then map from -1..1 to pixels with
    // y flipped, so a centre at 0, 0 lands at width / 2, height / 2.
    if (!(c.w > 0.0f)) return false;
    const double x = (static_cast<double>(c.x) / c.w + 1.0) * (scene.width / 2);
    const double y = (1.0 - static_cast<double>(c.y) / c.w) * (scene.height / 2);
    const double depth = (static_cast<double>(c.z) - camera.nearPlane) / (static_cast<double>(camera.farPlane) - camera.nearPlane);
    if (!(x >= 0 && x < scene.width && y >= 0 && y < scene.height && depth > 0.0 && depth < 1.0)) return false;
    const uint32_t stored = scene.depthBuffer()[static_cast<int32_t>(y) * scene.width + static_cast<int32_t>(x)];
    // The depth buffer holds depth scaled by 2^24, so the centre counts as visible when it is no
    // deeper than what the frame stored at that pixel.
    return depth * 16777216.0 <= static_cast<double>(stored);
}

}  // namespace

FlightMeasures measureFlight(LoadedScene& loaded) {
    const glyph::Scene& scene = loaded.scene;
    glyph::RasterTarget& target = loaded.target;
    FlightMeasures result;
    std::vector<const glyph::Mesh*> lights;
    for (const glyph::Mesh& mesh : scene.meshes)
        if (mesh.isGlow()) lights.push_back(&mesh);
    // lightRun and result.lights follow the order of lights, the scene's glow meshes; the title
    // widths start at 1.0 so min can only lower them.
    std::vector<int32_t> lightRun(lights.size(), 0);
    for (const glyph::Mesh* mesh : lights) result.lights.push_back({mesh->name, 0});
    result.narrowestOpeningTitle = result.narrowestClosingTitle = 1.0;

    int32_t run = 0;
    float spin = 0.0f;
    std::vector<uint32_t> pixels(glyph::kFramePixels);
    for (int32_t frame = 0; frame < kShownFrames; ++frame) {
        // Spin grows before the frame is drawn, so frame 0 already renders with one step of it.
        spin += glyph::kSpinPerFrame;
        glyph::renderFlightFrame(target, scene, frame, spin);
        const glyph::FrameView view = glyph::viewOfFrame(scene, frame);
        const bool flashed = glyph::flashValue(scene.timeline, frame) != 0;

        for (size_t i = 0; i < lights.size(); ++i) {
            // A light's run drops to 0 on any frame its centre is hidden; flashes do not reset it.
            lightRun[i] = centreInView(target, view, *lights[i]) ? lightRun[i] + 1 : 0;
            result.lights[i].longestRun = std::max(result.lights[i].longestRun, lightRun[i]);
        }

        // Flashed frames are left out of the content and one-colour figures and end any one-colour
        // run.
        if (flashed) {
            run = 0;
        } else {
            ++result.framesMeasured;
            // Sorting a copy leaves the target's picture as drawn; once sorted, the longest
            // stretch of equal values is the most frequent colour.
            std::copy(target.frame, target.frame + glyph::kFramePixels, pixels.begin());
            const auto blue = std::count(pixels.begin(), pixels.end(), kClearBlue);
            if (static_cast<double>(glyph::kFramePixels - blue) >= kContentShare * glyph::kFramePixels)
                ++result.framesWithContent;
            std::sort(pixels.begin(), pixels.end());
            int32_t most = 0;
            for (size_t i = 0; i < pixels.size();) {
                size_t j = i;
                while (j < pixels.size() && pixels[j] == pixels[i]) ++j;
                most = std::max(most, static_cast<int32_t>(j - i));
                i = j;
            }
            run = most > kOneColourShare * glyph::kFramePixels ? run + 1 : 0;
            if (run > result.longestOneColourRun) {
                result.longestOneColourRun = run;
                // A run of 3 that ends at frame 10 started at frame 8.
                result.oneColourRunStart = frame - run + 1;
            }
        }

        // titleWidth redraws the target, so it must come after every other measure of the frame;
        // the closing span is the frames after kLastPathFrame.
        if (frame <= 300) result.narrowestOpeningTitle = std::min(result.narrowestOpeningTitle, titleWidth(loaded, view));
        if (frame > kLastPathFrame) result.narrowestClosingTitle = std::min(result.narrowestClosingTitle, titleWidth(loaded, view));
    }
    return result;
}

}  // namespace scenegen
