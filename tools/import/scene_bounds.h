// What Assimp built, bounded before it is walked: the node tree's depth and
// size, the meshes its nodes place counted once per placement.
#pragma once

#include <assimp/scene.h>

#include <cstdint>
#include <optional>
#include <string>

namespace import {

constexpr uint64_t kMaxNodeVisits = uint64_t{1} << 20;
constexpr uint32_t kMaxSceneDepth = 1024;
// Vertices and triangles the importer places, summed over every node that
// places a mesh.
constexpr uint64_t kMaxPlacedElements = uint64_t{1} << 25;

std::optional<std::string> checkSceneBounds(const aiScene& scene);

}  // namespace import
