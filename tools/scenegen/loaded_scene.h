// A scene script loaded through the checked path, with a raster target of
// the player's size, for the generator's checks and measurements.
#pragma once

#include <memory>
#include <string>

#include "raster/raster_target.h"
#include "scene/scene.h"

namespace scenegen {

struct LoadedScene {
    glyph::Scene scene;
    glyph::RasterTarget target;
};

// On failure returns nothing and puts the parser's message in error.
std::unique_ptr<LoadedScene> loadScene(const std::string& path, std::string& error);

}  // namespace scenegen
