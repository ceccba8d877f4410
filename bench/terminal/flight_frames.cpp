// Renders flight frames for the benchmarks. The Renderer is set up as
// initialize does, minus the console: a benchmark must not take over the
// terminal it reports to.
#include "flight_frames.h"

#include <memory>

#include "app/flight.h"
#include "app/renderer.h"
#include "assets/embedded_scene.h"
#include "scene/scene_loader.h"

namespace glyph::bench {

std::vector<PresentedFrame> renderFlightFrames(const std::vector<int32_t>& frameNumbers) {
    auto renderer = std::make_unique<Renderer>();
    renderer->supersample = kSupersample;
    renderer->width = kFrameWidth * kSupersample;
    renderer->height = kFrameHeight * kSupersample;
    renderer->colorBuffer = new PackedColor[static_cast<size_t>(renderer->width) * renderer->height];
    renderer->depthBuffer = new uint32_t[static_cast<size_t>(renderer->width) * renderer->height];
    {
        SceneLoader loader;
        loader.load(renderer.get(), embeddedScene);
    }
    std::vector<PresentedFrame> frames;
    for (int32_t n : frameNumbers) {
        renderFlightFrame(*renderer, n, spinAngleOf(n));
        PresentedFrame presented{std::vector<CHAR_INFO>(kConsoleCells), std::vector<CHAR_INFO>(kConsoleCells)};
        renderer->buildCells(true, presented.odd.data());
        renderer->buildCells(false, presented.even.data());
        frames.push_back(std::move(presented));
    }
    return frames;
}

}  // namespace glyph::bench
