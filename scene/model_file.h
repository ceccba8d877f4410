// Recognises 3D model files given where a scene script is expected, so the
// user is told to import the model instead of reading a parse error about
// its first line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyph {

// The model's format ("glTF binary (GLB)", "FBX", ...) when the bytes begin
// the way that format's files do. These signatures never begin a script.
std::optional<std::string> modelFormatBySignature(const std::vector<uint8_t>& bytes);

// True for Wavefront OBJ text: vertex ("v ") and face ("f ") lines. Its "v"
// lines are also script lines, so this is asked only of a refused script.
bool looksLikeWavefrontObj(const std::vector<uint8_t>& bytes);

// The one-line message for a model given as a script.
std::string modelGivenAsScript(const std::string& fileName, const std::string& format);

}  // namespace glyph
