/*
 * Walks the node tree with an explicit stack, with the root at depth 1, and stops at the first
 * limit crossed: nodes visited, depth, a mesh index out of range, or the running sum of vertices
 * and faces. That sum grows on every placement, so a mesh placed by many nodes counts once per
 * node.
 */
#include "scene_bounds.h"

#include <utility>
#include <vector>

namespace import {

std::optional<std::string> checkSceneBounds(const aiScene& scene) {
    std::vector<std::pair<const aiNode*, uint32_t>> pending{{scene.mRootNode, 1}};
    uint64_t visits = 0, placed = 0;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        if (++visits > kMaxNodeVisits) return "more than " + std::to_string(kMaxNodeVisits) + " nodes";
        if (depth > kMaxSceneDepth) return "nodes nested deeper than " + std::to_string(kMaxSceneDepth);
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            // The index is tested before scene.mMeshes is read, so an index that is out of range
            // is never dereferenced.
            if (node->mMeshes[m] >= scene.mNumMeshes) return "a node places a mesh that does not exist";
            const aiMesh& mesh = *scene.mMeshes[node->mMeshes[m]];
            placed += uint64_t{mesh.mNumVertices} + mesh.mNumFaces;
        }
        if (placed > kMaxPlacedElements)
            return "its nodes place more than " + std::to_string(kMaxPlacedElements) + " vertices and triangles";
        for (unsigned c = 0; c < node->mNumChildren; ++c) pending.push_back({node->mChildren[c], depth + 1});
    }
    return std::nullopt;
}

}  // namespace import
