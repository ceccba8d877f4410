// A glTF or binary glTF file is read here before Assimp sees it, because
// Assimp's reader recurses without bound over node trees and JSON nesting,
// follows a node listed twice as two subtrees, trusts accessor counts and
// offsets against buffers that are shorter, and writes sparse values where
// their indices say. Anything that would reach one of those is refused.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "confined_io.h"

namespace import {

constexpr int kMaxJsonDepth = 128;
constexpr int kMaxNodeDepth = 1024;
// Vertices, indices and animation keys Assimp would build, summed over every
// use of every accessor: room for a model of ten million triangles (thirty
// million indices and their vertices), about a gigabyte as Assimp holds it.
constexpr uint64_t kMaxElements = uint64_t{1} << 26;
// Accessors without a buffer view are zeros Assimp allocates in full.
constexpr uint64_t kMaxZeroBytes = uint64_t{64} << 20;

// For a file named .gltf or .glb, or one whose bytes open like JSON or
// binary glTF, the reason it may not go to Assimp, or nothing. Buffers
// outside the file are measured through io.
std::optional<std::string> checkIfGltf(const std::string& path, ConfinedIOSystem& io);

}  // namespace import
