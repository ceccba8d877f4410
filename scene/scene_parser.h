// The one reader of scene scripts: the bytes are read once, every bound is
// checked as they are, and the result is a loaded Scene or the refusal
// "FILE:LINE: reason". Keeps the format's quirks that valid scripts rely on:
// runs of "v"/"i" lines and the "m" block take the following lines as their
// own, the counts in force are those of the last "vc"/"ic" lines, whichever
// mesh they were for, and the end byte 0xFF counts only right after an LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace glyph {

struct Scene;

constexpr uint8_t kScriptEndByte = 0xFF;
// The longest line, CR included, as the format's line buffer holds it.
constexpr int32_t kLineBufferSize = 16384;
constexpr int32_t kMaxMeshElements = 65536;
constexpr int32_t kMaxGlowMeshes = 1024;
// Meshes per script: an empty mesh costs about 180 bytes of memory for a
// five-byte "n" line, so the count is bounded (the embedded script has 345).
constexpr int32_t kMaxMeshes = 65536;

// True when the first length bytes of text equal those of keyword (always
// for a length of 0 or less): the format's test for a line's keyword.
bool matchPrefix(const char* text, const char* keyword, int32_t length);

// data holds the script with its end byte; bytes after the end byte are not
// looked at. scene must be freshly constructed. On success it holds the
// script's meshes, palette, camera and timeline; on refusal the message is
// returned and scene is left as freshly constructed.
std::optional<std::string> parseScene(const uint8_t* data, size_t size, const std::string& fileName, Scene& scene);

}  // namespace glyph
