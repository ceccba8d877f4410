// Construction, clear and teardown of the Renderer.
#include "app/renderer.h"

#include <algorithm>

#include "scene/mesh.h"

namespace glyph {

Renderer::Renderer() {
    for (ProjectedVertex& v : vertices) v = ProjectedVertex{0.0f, 0.0f, 0.0f, 1.0f};
    buildAttributeTables();
}

Renderer::~Renderer() {
    delete[] colorBuffer;
    colorBuffer = nullptr;
    delete[] depthBuffer;
    depthBuffer = nullptr;
    // The player's one Renderer dies with the process, where releasing the
    // meshes costs nothing; a Renderer made by a test or a tool must not leak.
    while (meshes != nullptr) {
        Mesh* next = meshes->next;
        delete meshes;
        meshes = next;
    }
    // Members follow: the camera, then the music (which shuts the audio
    // library down), then the vertex list.
}

void Renderer::clear() {
    const int32_t count = width * height;
    std::fill_n(colorBuffer, count, kClearColor);
    std::fill_n(depthBuffer, count, kClearDepth);
}

}  // namespace glyph
