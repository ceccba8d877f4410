// What Assimp built, judged before it is walked: the node tree's depth and
// size bounded, the meshes its nodes place counted once per placement, and
// every vertex finite (a face with an infinite corner would otherwise pass
// for a real one, and one with a NaN corner vanish without a word).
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

std::optional<std::string> checkAssimpScene(const aiScene& scene);

// Cutting a polygon of n corners into triangles takes up to n^2 steps; the
// sum of n^2 over the polygons of more than four corners is bounded.
constexpr uint64_t kMaxPolygonWork = uint64_t{1} << 28;

std::optional<std::string> checkPolygons(const aiScene& scene);

}  // namespace import
