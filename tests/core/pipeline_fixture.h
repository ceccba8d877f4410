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

// Adds a mesh after the scene's others (so it is drawn before them) with the
// given vertices, faces and one colour for every face (material and face
// colours alike), centre and radius. The pointer holds until the next mesh.
inline Mesh* addMesh(Scene& scene, const std::vector<Vec3>& vertices, const std::vector<Face>& faces,
                     PackedColor color, Vec4 center = Vec4(0, 0, 0, 0), float radius = 1e6f) {
    Mesh* m = scene.newMesh();
    m->vertices = vertices;
    m->faces = faces;
    m->faceColors.assign(faces.size(), color);
    m->color = color;
    m->center = center;
    m->radius = radius;
    m->computeBox();
    return m;
}

}  // namespace glyph::testing
