// The view the player showed is a camera-to-world matrix whose right axis
// has the sign of its vertical part flipped (the path's keys go through the
// script-to-view turn that does so; the free camera's right axis is level,
// where the flip changes nothing). Flipping it back gives the rotation the
// keys must encode for the replay to show the same matrix.
#include "app/flight_recording.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "scene/frame_view.h"
#include "scene/scene.h"
#include "scene/timeline.h"
#include "scene/flightkit/camera_keys.h"
#include "scene/flightkit/script_lines.h"

namespace glyph {

namespace {

long long milli(double v) { return std::llround(v * 1000.0); }

bool isMeshOrPaletteLine(std::string_view line) {
    for (const std::string_view keyword : {"mc ", "d ", "n ", "vc ", "ic ", "v ", "i ", "mr "}) {
        if (line.starts_with(keyword)) return true;
    }
    return false;
}

flightkit::Point column(const Matrix4& m, int c) { return {m[0][c], m[1][c], m[2][c]}; }

flightkit::KeyPose poseOf(const Matrix4& view) {
    flightkit::Point right = column(view, 0);
    right.y = -right.y;
    return {column(view, 3),
            {flightkit::unitVector(right), flightkit::unitVector(column(view, 1)), flightkit::unitVector(column(view, 2))}};
}

}  // namespace

std::string recordingScript(const Scene& scene, std::string_view sourceScript, const std::vector<ShownFrame>& shown) {
    flightkit::ScriptLines out;
    // The palette and meshes, line for line: the replay draws the very same
    // floats. Line ends become CR LF whatever the source had.
    size_t at = 0;
    while (at < sourceScript.size() && static_cast<uint8_t>(sourceScript[at]) != 0xFF) {
        size_t end = sourceScript.find('\n', at);
        if (end == std::string_view::npos) end = sourceScript.size();
        std::string_view line = sourceScript.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (isMeshOrPaletteLine(line)) out.add("%.*s", static_cast<int>(line.size()), line.data());
        at = end + 1;
    }

    // One key per shown step; the encoder gives the last key no rotation of
    // its own, so a copy carries it, as the importer's keys do. A single
    // step is shown twice, so the flight has a frame to end on.
    std::vector<flightkit::KeyPose> keys;
    for (const ShownFrame& step : shown) keys.push_back(poseOf(step.view));
    if (keys.size() == 1) keys.push_back(keys.back());
    const int32_t frames = static_cast<int32_t>(keys.size());
    keys.push_back(keys.back());
    const flightkit::CameraLines camera = flightkit::encodeCamera(keys);

    std::vector<FrameView> views;
    for (const ShownFrame& step : shown) views.push_back(viewOfFrame(scene, step.frame, step.view));
    if (views.size() == 1) views.push_back(views.back());

    for (const auto& row : camera.matrixRows) out.add("m %d %d %d", row[0], row[1], row[2]);
    out.add("c %lld %lld %lld", milli(views[0].nearPlane), milli(views[0].farPlane),
            milli(2.0 * static_cast<double>(scene.camera.fovScale)));
    for (const auto& p : camera.positions) out.add("cp %d %d %d", p[0], p[1], p[2]);
    for (const auto& r : camera.rotations) out.add("cr %d %d %d %d", r[0], r[1], r[2], r[3]);

    const int32_t last = frames - 1;
    out.add("tl %d %d", last, last);
    // A clipping row wherever the distances shown change: row i - 1 applies
    // from frame i on.
    for (int32_t i = 1; i < frames; ++i) {
        const FrameView& now = views[static_cast<size_t>(i)];
        const FrameView& before = views[static_cast<size_t>(i - 1)];
        if (now.nearPlane != before.nearPlane || now.farPlane != before.farPlane)
            out.add("tc %d %lld %lld", i - 1, milli(now.nearPlane), milli(now.farPlane));
    }
    // Flashes as runs of equal words over the steps that showed them.
    auto flashAt = [&](int32_t i) {
        const size_t step = std::min(static_cast<size_t>(i), shown.size() - 1);
        return flashValue(scene.timeline, shown[step].frame);
    };
    for (int32_t i = 0; i < frames;) {
        const uint32_t flash = flashAt(i);
        int32_t end = i;
        while (end + 1 < frames && flashAt(end + 1) == flash) ++end;
        if (flash != 0) out.add("tf %d %d %u", i, end, flash);
        i = end + 1;
    }
    out.add("to %d", scene.timeline.showOverlay ? 1 : 0);
    return out.take();
}

}  // namespace glyph
