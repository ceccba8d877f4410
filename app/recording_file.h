// The recording's destination: a new name or a regular file, never the
// scene or model it records, and written whole or not at all.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace glyph {

// Why the file may not be written (one line, after the path), or nothing.
// inputs: the files the flight is read from.
std::optional<std::string> recordingRefusal(const std::string& path, const std::vector<std::string>& inputs);

// Writes the text to a fresh file beside the path and renames it over the
// path once it is complete; false with the reason.
bool writeRecording(const std::string& path, const std::string& text, std::string& reason);

}  // namespace glyph
