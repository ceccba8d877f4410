// A renderer with the player's buffer sizes and no console, holding a scene
// script loaded through the checked path, for the generator's checks and
// measurements.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/renderer.h"

namespace scenegen {

// On failure returns nothing and puts the validator's message in error.
std::unique_ptr<glyph::Renderer> loadScene(const std::string& path, std::string& error);

}  // namespace scenegen
