// A heap Renderer with 320 x 400 buffers and no scene, for tests that drive
// the pipeline directly, plus helpers to hand it small meshes.
#pragma once

#include <memory>
#include <vector>

#include "app/renderer.h"
#include "platform/fake/fake_platform.h"
#include "scene/mesh.h"

namespace glyph::testing {

inline std::unique_ptr<Renderer> makeRenderer(int32_t factor = 4) {
    auto r = std::make_unique<Renderer>();
    r->supersample = factor;
    r->width = kFrameWidth * factor;
    r->height = kFrameHeight * factor;
    r->colorBuffer = new PackedColor[static_cast<size_t>(r->width) * r->height];
    r->depthBuffer = new uint32_t[static_cast<size_t>(r->width) * r->height];
    r->clear();
    return r;
}

// Adds a mesh at the head of the list with the given vertices, faces and one
// colour for every face (material and face colours alike), centre and radius.
inline Mesh* addMesh(Renderer& r, const std::vector<Vec3>& vertices, const std::vector<Face>& faces,
                     PackedColor color, Vec4 center = Vec4(0, 0, 0, 0), float radius = 1e6f) {
    Mesh* m = new Mesh;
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
    m->next = r.meshes;
    r.meshes = m;
    return m;
}

}  // namespace glyph::testing
