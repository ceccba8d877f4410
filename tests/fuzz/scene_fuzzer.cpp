// Fuzz target: any bytes go through the validator; what it accepts is loaded
// into a fresh Scene, which must stay inside its memory (ASan, UBSan) and end
// with meshes whose faces index their own vertices, no more meshes than the
// limit, no more elements than the script has bytes, and a timeline in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/scene_loader.h"
#include "scene/scene_validator.h"
#include "scene/timeline_check.h"

namespace {

void checkMeshes(const glyph::Scene& scene, size_t size) {
    int32_t meshes = 0;
    size_t elements = 0;
    for (const glyph::Mesh* mesh = scene.meshes; mesh != nullptr; mesh = mesh->next) {
        if (++meshes > glyph::kMaxMeshes) std::abort();
        elements += static_cast<size_t>(mesh->vertexCount) + static_cast<size_t>(mesh->faceCount);
        if (elements > size) std::abort();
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

// An accepted timeline block leaves bounded tables in order.
void checkTimeline(const glyph::Timeline& timeline) {
    if (timeline.frameLimit < 1 || timeline.frameLimit > glyph::kMaxTimelineFrame) std::abort();
    if (timeline.clipping.size() > static_cast<size_t>(glyph::kMaxTimelineRows)) std::abort();
    if (timeline.flashes.size() > static_cast<size_t>(glyph::kMaxTimelineRows)) std::abort();
    for (size_t i = 1; i < timeline.clipping.size(); ++i)
        if (timeline.clipping[i].after <= timeline.clipping[i - 1].after) std::abort();
    for (const glyph::FlashRow& row : timeline.flashes)
        if (row.first > row.last) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (glyph::validateScene(data, size, "fuzz")) return 0;
    glyph::Scene scene;
    glyph::SceneLoader loader;
    loader.load(&scene, data);
    checkMeshes(scene, size);
    checkTimeline(scene.timeline);
    return 0;
}
