// Fuzz target: any bytes go through the validator; what it accepts is loaded
// into a Renderer, which must stay inside its memory (ASan, UBSan) and end
// with meshes whose faces index their own vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/renderer.h"
#include "scene/mesh.h"
#include "scene/scene_loader.h"
#include "scene/scene_reset.h"
#include "scene/scene_validator.h"

namespace {

// One Renderer for the whole run (about 25 MB to construct); emptied after
// every input.
glyph::Renderer& sharedRenderer() {
    static glyph::Renderer* renderer = new glyph::Renderer();
    return *renderer;
}

void checkMeshes(const glyph::Renderer& renderer) {
    for (const glyph::Mesh* mesh = renderer.meshes; mesh != nullptr; mesh = mesh->next) {
        if (mesh->vertexCount < 0 || mesh->vertexCount > glyph::kMaxMeshElements) std::abort();
        if (mesh->faceCount < 0 || mesh->faceCount > glyph::kMaxMeshElements) std::abort();
        for (int32_t j = 0; j < mesh->faceCount; ++j) {
            const glyph::Face& face = mesh->faces[j];
            for (int32_t index : {face.a, face.b, face.c}) {
                if (index < 0 || index >= mesh->vertexCount) std::abort();
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (glyph::validateScene(data, size, "fuzz")) return 0;
    glyph::Renderer& renderer = sharedRenderer();
    {
        glyph::SceneLoader loader;
        loader.load(&renderer, data);
    }
    checkMeshes(renderer);
    glyph::clearScene(renderer);
    return 0;
}
