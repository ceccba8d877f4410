// A raster target of the player's size and a scene without a script, for
// tests that drive the pipeline directly, plus a helper to hand the scene
// small meshes.
#pragma once

#include <memory>
#include <vector>

#include "raster/raster_target.h"
#include "scene/mesh.h"
#include "scene/scene.h"

namespace glyph::testing {

inline std::unique_ptr<RasterTarget> makeTarget(int32_t factor = 4) {
    auto target = std::make_unique<RasterTarget>();
    target->allocate(factor);
    target->clear();
    return target;
}

// Adds a mesh at the head of the list with the given vertices, faces and one
// colour for every face (material and face colours alike), centre and radius.
inline Mesh* addMesh(Scene& scene, const std::vector<Vec3>& vertices, const std::vector<Face>& faces,
                     PackedColor color, Vec4 center = Vec4(0, 0, 0, 0), float radius = 1e6f) {
    Mesh* m = scene.newMesh();
    m->vertexCount = static_cast<int32_t>(vertices.size());
    m->vertices = new Vec3[vertices.size()];
    for (size_t i = 0; i < vertices.size(); ++i) m->vertices[i] = vertices[i];
    m->faceCount = static_cast<int32_t>(faces.size());
    m->faces = new Face[faces.size()];
    m->faceColors = new PackedColor[faces.size()];
    for (size_t i = 0; i < faces.size(); ++i) {
        m->faces[i] = faces[i];
        m->faceColors[i] = color;
    }
    m->color = color;
    m->center = center;
    m->radius = radius;
    return m;
}

}  // namespace glyph::testing
