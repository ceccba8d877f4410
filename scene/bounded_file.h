// Reads a whole file that must be a regular one, up to a byte limit: a
// folder, a FIFO or a device given as a script is refused at once, without
// waiting on it or reading it without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

// On success bytes holds the file's contents; otherwise the reason (without
// the path), for example "a folder, not a regular file".
std::optional<std::string> readRegularFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes);

}  // namespace glyph
