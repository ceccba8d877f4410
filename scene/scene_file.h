// Scene scripts read from disk by the tools. On disk a script is the text
// alone, every line ended by CR LF (or every line by LF alone, which is
// read as CR LF), without the end byte; a file that already ends in 0xFF is
// taken as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

struct Scene;

// Scene files are regular files of at most 1 GiB (the embedded script is
// under 2 MB; an imported model of ten million triangles writes about
// 320 MB); anything else is refused before a byte is read.
constexpr size_t kMaxSceneFileBytes = size_t{1024} * 1024 * 1024;

// Reads the file, appends the end byte when missing and checks that it
// parses. On success script holds the completed bytes (for tools that look
// at the text); otherwise the message.
std::optional<std::string> readSceneFile(const std::string& path, std::vector<uint8_t>& script);

// What loadSceneFile does once the file is read: a 3D model is named as one,
// LF lines get their CR, the end byte is appended when missing, and the
// result is parsed into the scene (freshly constructed; left so on refusal).
std::optional<std::string> prepareSceneScript(std::vector<uint8_t>& bytes, const std::string& fileName, Scene& scene);
// The same, keeping only the verdict and the completed bytes.
std::optional<std::string> prepareSceneScript(std::vector<uint8_t>& bytes, const std::string& fileName);

// Reads the file and parses it into the scene (freshly constructed; left so
// on refusal).
std::optional<std::string> loadSceneFile(const std::string& path, Scene& scene);

}  // namespace glyph
