// A headless flight: a scene and a raster target that render frames exactly
// as the player's loop draws them, and copy out what a present would show.
// No platform call is made. The tools, their tests and the Windows golden
// frame check share it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/attribute_tables.h"
#include "raster/raster_target.h"
#include "raster/render_workers.h"
#include "scene/scene.h"

namespace glyph::tools {

// One rendered frame: the 80 x 100 picture, the attribute words of the
// cells an odd-phase and an even-phase present would write, and on request
// the supersampled colour and depth buffers.
struct FrameCapture {
    int32_t frameNumber = 0;
    std::vector<PackedColor> frame;
    std::vector<uint16_t> oddAttributes;
    std::vector<uint16_t> evenAttributes;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t> colorBuffer;  // width x height, only with hires
    std::vector<uint32_t> depthBuffer;
};

class FlightSession {
public:
    // The embedded flight, parsed here.
    FlightSession();
    // A scene parsed before.
    explicit FlightSession(Scene&& scene);
    FlightSession(const FlightSession&) = delete;
    FlightSession& operator=(const FlightSession&) = delete;

    // Renders one frame as the player's loop does. A frame depends on its
    // number alone, so frames may come in any order.
    void render(int32_t frameNumber);

    FrameCapture capture(bool withHires) const;
    // Overrides the scene's own choice, as the player's --overlay does.
    void showOverlay(bool shown) { scene_.timeline.showOverlay = shown; }
    // Spreads large meshes over this many threads (1: none started); the
    // pictures stay the same.
    void useThreads(int32_t threads);
    const RasterTarget& target() const { return target_; }
    const Scene& scene() const { return scene_; }
    const AttributeTables& tables() const { return tables_; }

private:
    Scene scene_;
    RasterTarget target_;
    std::unique_ptr<RenderWorkers> workers_;
    AttributeTables tables_;
    int32_t lastFrame_ = -1;
};

}  // namespace glyph::tools
