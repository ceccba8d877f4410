// A denser scene for the peer benchmark, made from a scene script at run
// time: every triangle split in three at the midpoints of its first two
// edges, so the same flight shows three times the faces over the same
// pictures' shapes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace glyph::peer {

// The script's bytes (lines ended by CR LF, the end byte after the last)
// with every mesh subdivided once; empty with a message in `error` when the
// script is not as expected. Meshes that would pass 65536 vertices or faces
// keep their triangles.
std::vector<uint8_t> subdividedScript(const uint8_t* script, std::string& error);

}  // namespace glyph::peer
