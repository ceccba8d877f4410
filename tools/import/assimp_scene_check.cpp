/*
 * Two checks over a scene Assimp has built, each returning a one-line reason or nothing.
 * checkAssimpScene first refuses any mesh vertex with an infinite or NaN coordinate. It then walks
 * the node tree depth first on an explicit stack, bounding the visits, the depth and the vertices
 * plus faces the nodes place. A mesh placed by several nodes is counted once per placing node.
 * checkPolygons separately bounds the work of cutting large polygons into triangles.
 */
#include "assimp_scene_check.h"

#include <cmath>
#include <utility>
#include <vector>

namespace import {

std::optional<std::string> checkAssimpScene(const aiScene& scene) {
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned v = 0; v < mesh.mNumVertices; ++v) {
            const aiVector3D& p = mesh.mVertices[v];
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
                return "mesh " + std::string(mesh.mName.C_Str()) + " has a vertex that is not a finite number";
        }
    }
    // The root counts as depth 1; popping from the back gives depth-first order without recursion,
    // so deep trees cannot exhaust the call stack.
    std::vector<std::pair<const aiNode*, uint32_t>> pending{{scene.mRootNode, 1}};
    uint64_t visits = 0, placed = 0;
    while (!pending.empty()) {
        const auto [node, depth] = pending.back();
        pending.pop_back();
        // Each time a node is reached counts, so a child shared by many parents, or a loop back to
        // an ancestor, still stops at the visit limit.
        if (++visits > kMaxNodeVisits) return "more than " + std::to_string(kMaxNodeVisits) + " nodes";
        if (depth > kMaxSceneDepth) return "nodes nested deeper than " + std::to_string(kMaxSceneDepth);
        for (unsigned m = 0; m < node->mNumMeshes; ++m) {
            // The index is checked before mMeshes is indexed with it.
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

std::optional<std::string> checkPolygons(const aiScene& scene) {
    uint64_t work = 0;
    for (unsigned m = 0; m < scene.mNumMeshes; ++m) {
        const aiMesh& mesh = *scene.mMeshes[m];
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const uint64_t corners = mesh.mFaces[f].mNumIndices;
            // Triangles and quads add nothing; a hexagon adds 36 and a 100-corner polygon adds
            // 10000.
            if (corners > 4) work += corners * corners;
        }
        // Checked after each mesh, so the sum stops within one mesh's worth past the limit.
        if (work > kMaxPolygonWork) return "polygons with too many corners to cut into triangles";
    }
    return std::nullopt;
}

}  // namespace import
