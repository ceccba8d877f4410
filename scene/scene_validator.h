// The checked path for scene scripts from outside the binary: refuses, with
// "FILE:LINE: reason", every script that breaks the format's limits or could
// make the loader read or write out of bounds, and every field that is not
// a number of its kind in range ("v needs 3 numbers", "number out of range").
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "scene/scene_parser.h"

namespace glyph {


// data holds the script with its end byte; bytes after the end byte are not
// looked at. Returns the message of the first fault, or nothing.
std::optional<std::string> validateScene(const uint8_t* data, size_t size, const std::string& fileName);

}  // namespace glyph
