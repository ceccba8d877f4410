// Scene reset: releases the meshes and returns the camera to its constructed
// state, touching only the keys and matrices a load can have written.
#include "scene/scene_reset.h"

#include "app/renderer.h"
#include "scene/mesh.h"

namespace glyph {

void clearScene(Renderer& renderer) {
    while (renderer.meshes != nullptr) {
        Mesh* next = renderer.meshes->next;
        delete renderer.meshes;
        renderer.meshes = next;
    }
    Camera& camera = renderer.camera;
    for (int32_t i = 0; i < camera.keyCount; ++i) {
        camera.keys[i] = CameraKey{};
        camera.frameMatrices[i].identity();
    }
    camera.keyCount = 0;
    camera.view.identity();
    camera.base.identity();
    camera.projection.identity();
    camera.nearPlane = 0.0f;
    camera.farPlane = 0.0f;
    camera.fovScale = 0.0f;
}

}  // namespace glyph
