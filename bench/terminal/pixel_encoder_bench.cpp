// Pictures in pixels on real flight frames: time and bytes per present of
// the sixel and kitty pictures, for terminals of 80 x 50 and 200 x 110
// cells of 8 x 16 pixels, each present a new frame (the flight moves on
// every frame). Reports the bytes a second at 25 frames a second.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/flight.h"
#include "assets/embedded_scene.h"
#include "console/pixel_picture.h"
#include "platform/vt/pixel_encoder.h"
#include "raster/raster_target.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"

namespace glyph::bench {
namespace {

constexpr int32_t kCellWidth = 8;
constexpr int32_t kCellHeight = 16;

struct PixelFrames {
    PixelPlacement placement;
    std::vector<std::vector<uint32_t>> pictures;
};

// Frames 3000 and 3001, over the city, placed as the player places them.
PixelFrames framesFor(int32_t columns, int32_t rows, bool sixel) {
    Scene scene;
    parseScene(embeddedScene, embeddedSceneSize, "embedded", scene);
    auto target = std::make_unique<RasterTarget>();
    target->allocate(kSupersample);
    PixelFrames frames;
    frames.placement = placePixelPicture(columns, sixel ? rows - 1 : rows, kCellWidth, kCellHeight);
    for (const int32_t frame : {3000, 3001}) {
        renderFlightFrame(*target, scene, frame, spinAngleOf(frame));
        frames.pictures.emplace_back();
        buildPixelPicture(*target, frames.placement.width, frames.placement.height, frames.pictures.back());
    }
    return frames;
}

// Arguments: protocol (0 sixel, 1 kitty), columns, rows.
void BM_PixelPresent(benchmark::State& state) {
    const bool sixel = state.range(0) == 0;
    const PixelFrames frames = framesFor(static_cast<int32_t>(state.range(1)), static_cast<int32_t>(state.range(2)), sixel);
    const PixelPlacement& p = frames.placement;
    term::PixelEncoder encoder;
    size_t bytes = 0;
    size_t presents = 0;
    for (auto _ : state) {
        const std::vector<uint32_t>& picture = frames.pictures[presents % 2];
        const std::string_view out = encoder.encode(sixel ? PixelProtocol::Sixel : PixelProtocol::Kitty,
                                                    picture.data(), p.width, p.height, p.column, p.row, p.offsetX,
                                                    p.offsetY);
        benchmark::DoNotOptimize(out.data());
        bytes += out.size();
        ++presents;
    }
    const double perPresent = static_cast<double>(bytes) / static_cast<double>(presents);
    state.counters["bytes_per_present"] = perPresent;
    state.counters["bytes_per_second_at_25fps"] = perPresent * 25.0;
    state.counters["picture_width"] = p.width;
    state.counters["picture_height"] = p.height;
    state.SetLabel(sixel ? "sixel" : "kitty");
}
BENCHMARK(BM_PixelPresent)
    ->Args({0, 80, 50})
    ->Args({1, 80, 50})
    ->Args({0, 200, 110})
    ->Args({1, 200, 110})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyph::bench
