// The script's destination: never anything but a regular file or a new
// name, never the model or a file the model was read from, and written
// whole or not at all.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace import {

// Why the output may not be written, or nothing.
std::optional<std::string> outputRefusal(const std::string& output, const std::string& input,
                                         const std::vector<std::pair<uint64_t, uint64_t>>& filesRead = {});

// Writes the text to a fresh file beside the output and renames it over the
// output once it is complete on disk; false with the system's reason.
bool writeInPlace(const std::string& path, const std::string& text, std::string& reason);

}  // namespace import
