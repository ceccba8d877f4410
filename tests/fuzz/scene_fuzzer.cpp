// Fuzz target and the parser's regression test: any bytes go through the
// parser, and again as a file's contents through the reader's own steps
// (models recognised, LF lines given their CR, the end byte appended). The
// parse must stay inside its memory (ASan, UBSan); a refusal leaves a fresh
// scene; what is accepted must equal the reference reading of the same bytes
// and end with meshes whose faces index their own vertices, no more meshes
// than the limit, no more elements than the script has bytes and a timeline
// in order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "scene/scene_parser.h"
#include "scene/timeline_check.h"
#include "tests/support/reference_scene_reading.h"
#include "tests/support/scene_difference.h"

namespace {

void checkMeshes(const glyph::Scene& scene, size_t size) {
    int32_t meshes = 0;
    size_t elements = 0;
    for (const glyph::Mesh& m : scene.meshes) {
        const glyph::Mesh* mesh = &m;
        if (++meshes > glyph::kMaxMeshes) std::abort();
        elements += static_cast<size_t>(mesh->vertexCount()) + static_cast<size_t>(mesh->faceCount());
        if (elements > size) std::abort();
        if (mesh->vertexCount() < 0 || mesh->vertexCount() > glyph::kMaxMeshElements) std::abort();
        if (mesh->faceCount() < 0 || mesh->faceCount() > glyph::kMaxMeshElements) std::abort();
        for (int32_t j = 0; j < mesh->faceCount(); ++j) {
            const glyph::Face& face = mesh->faces[j];
            for (int32_t index : {face.a, face.b, face.c}) {
                if (index < 0 || index >= mesh->vertexCount()) std::abort();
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

void checkParsed(bool accepted, const glyph::Scene& scene, const uint8_t* script, size_t size) {
    if (!accepted) {
        if (!glyph::testing::differenceOf(scene, glyph::Scene()).empty()) std::abort();
        return;
    }
    checkMeshes(scene, size);
    checkTimeline(scene.timeline);
    if (!glyph::testing::differenceOf(scene, *glyph::testing::referenceScene(script)).empty()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        glyph::Scene scene;
        const bool accepted = !glyph::parseScene(data, size, "fuzz", scene);
        checkParsed(accepted, scene, data, size);
    }
    std::vector<uint8_t> file(data, data + size);
    glyph::Scene scene;
    const bool accepted = !glyph::prepareSceneScript(file, "fuzz", scene);
    // LF lines gain a CR each and the end byte may be appended.
    if (accepted && file.size() > 2 * size + 1) std::abort();
    checkParsed(accepted, scene, file.data(), file.size());
    return 0;
}
