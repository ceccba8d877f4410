// Writes an RGB image as a PNG file through libpng.
#pragma once

#include <string>

#include "tools/render/console_picture.h"

namespace glyph::tools {

// Returns an empty string on success, otherwise a message naming the file
// and the problem.
std::string writePng(const std::string& path, const Image& image);

}  // namespace glyph::tools
