// Fuzz target: any bytes go through the validator; what it accepts is loaded
// into a fresh Scene, which must stay inside its memory (ASan, UBSan) and end
// with meshes whose faces index their own vertices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_validator.h"

namespace {

void checkMeshes(const glyph::Scene& scene) {
    for (const glyph::Mesh* mesh = scene.meshes; mesh != nullptr; mesh = mesh->next) {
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
    glyph::Scene scene;
    glyph::SceneLoader loader;
    loader.load(&scene, data);
    checkMeshes(scene);
    return 0;
}
