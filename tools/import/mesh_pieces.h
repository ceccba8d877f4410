// A large mesh cut into pieces of nearby faces, so that the player can leave
// out a whole piece that lies outside the picture before transforming its
// vertices. Each piece keeps its faces in the mesh's order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.h"

namespace import {

// Meshes of more faces than this are cut; the pieces hold at most this many,
// and so never more vertices than a script mesh may have.
constexpr size_t kPieceFaces = 16384;

// The faces of each piece, as indices into `faces`, ascending. A mesh of at
// most kPieceFaces faces is one piece. The faces are halved again and again
// at the median of their centres along the longest side of the centres'
// box, so the pieces are compact and between a half and the whole of
// kPieceFaces each.
std::vector<std::vector<uint32_t>> meshPieces(const std::vector<flightkit::Point>& vertices,
                                              const std::vector<std::array<uint32_t, 3>>& faces);

}  // namespace import
