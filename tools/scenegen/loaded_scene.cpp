// Renderer set-up without a console.
#include "loaded_scene.h"

#include "app/flight.h"
#include "scene/scene_file.h"

namespace scenegen {

std::unique_ptr<glyph::Renderer> loadScene(const std::string& path, std::string& error) {
    auto scene = std::make_unique<glyph::Renderer>();
    scene->supersample = glyph::kSupersample;
    scene->width = glyph::kFrameWidth * glyph::kSupersample;
    scene->height = glyph::kFrameHeight * glyph::kSupersample;
    scene->colorBuffer = new glyph::PackedColor[static_cast<size_t>(scene->width) * scene->height];
    scene->depthBuffer = new uint32_t[static_cast<size_t>(scene->width) * scene->height];
    if (std::optional<std::string> message = glyph::loadSceneFile(path, *scene)) {
        error = *message;
        return nullptr;
    }
    return scene;
}

}  // namespace scenegen
