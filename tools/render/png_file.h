// Writes an RGB image as a PNG file through libpng.
#pragma once

#include <filesystem>
#include <string>

#include "tools/render/console_picture.h"

namespace glyph::tools {

// Returns an empty string on success, otherwise a message naming the file
// (`shownName`, when given, stands for the path in it) and the problem: the
// system's reason when a write failed.
std::string writePng(const std::string& path, const Image& image, const std::string& shownName = {});

// The same as a whole file: written under a temporary name and renamed into
// place, with messages naming the target.
std::string writePngFile(const std::filesystem::path& target, const Image& image);

}  // namespace glyph::tools
