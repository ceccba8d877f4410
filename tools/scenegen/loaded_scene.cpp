// A checked load beside a target of the player's size.
#include "loaded_scene.h"

#include "app/flight.h"
#include "scene/scene_file.h"

namespace scenegen {

std::unique_ptr<LoadedScene> loadScene(const std::string& path, std::string& error) {
    auto loaded = std::make_unique<LoadedScene>();
    loaded->target.allocate(glyph::kSupersample);
    if (std::optional<std::string> message = glyph::loadSceneFile(path, loaded->scene)) {
        error = *message;
        return nullptr;
    }
    return loaded;
}

}  // namespace scenegen
