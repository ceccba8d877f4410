// One frame of the flight: distances and projection for the frame number,
// bounding-sphere culling against the far distance, meshes whose box lies
// wholly outside the view left out before their transform, ordinary meshes
// drawn at once, glow meshes afterwards from the nearest to the farthest, the
// frame's flash, and the reduction to the 80 x 100 frame.
#include "raster/frame_renderer.h"

#include <cmath>

#include "raster/downsample.h"
#include "raster/geometry_pipeline.h"
#include "raster/mesh_box_check.h"
#include "raster/spread_pipeline.h"
#include "raster/stage_probe.h"
#include "scene/frame_view.h"
#include "scene/mesh.h"
#include "scene/scene.h"
#include "scene/timeline.h"

namespace glyph {

namespace {

constexpr int32_t kGlowListCapacity = 1024;

struct GlowEntry {
    const Mesh* mesh;
    float key;  // squared distance of the centre from the eye
};

// Bubble sort, so equal keys keep their list order.
void sortNearestFirst(GlowEntry* list, int32_t count) {
    bool exchanged = count > 1;
    while (exchanged) {
        exchanged = false;
        for (int32_t j = 0; j + 1 < count; ++j) {
            if (list[j + 1].key < list[j].key) {
                const GlowEntry held = list[j];
                list[j] = list[j + 1];
                list[j + 1] = held;
                exchanged = true;
            }
        }
    }
}

}  // namespace

void renderFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber) {
    markStage(Stage::Other);
    renderFrame(target, scene, frameNumber, viewOfFrame(scene, frameNumber));
}

void renderFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber, const FrameView& view) {
    markStage(Stage::Other);
    const Vec4& eye = view.eye;

    GlowEntry glowList[kGlowListCapacity];
    int32_t glowCount = 0;
    // The last mesh of the script first: ties in depth keep the picture the
    // player has always drawn.
    for (auto mesh = scene.meshes.rbegin(); mesh != scene.meshes.rend(); ++mesh) {
        const Vec4 offset = subtract(eye, mesh->center);
        const double distance = std::sqrt(dot(offset, offset));
        if (!(distance < static_cast<double>(view.farPlane) + mesh->radius)) continue;
        if (!mesh->isGlow()) {
            if (!meshBoxMayDraw(target, view, *mesh)) continue;
            markStage(Stage::Transform);
            transformMeshSpread(target, view, *mesh);
            if (!projectedMeshMayDraw(target)) {
                markStage(Stage::Other);
                continue;
            }
            markStage(Stage::Queue);
            queueTriangles(target, *mesh);
            markStage(Stage::OpaqueFill);
            drawTrianglesSpread(target);
            markStage(Stage::Other);
        } else if (glowCount < kGlowListCapacity) {
            // Visible glow meshes beyond the list's capacity are not drawn.
            const Vec4 toCentre = subtract(mesh->center, eye);
            glowList[glowCount++] = GlowEntry{&*mesh, static_cast<float>(dot(toCentre, toCentre))};
        }
    }

    sortNearestFirst(glowList, glowCount);
    for (int32_t i = 0; i < glowCount; ++i) {
        if (!meshBoxMayDraw(target, view, *glowList[i].mesh)) continue;
        markStage(Stage::Transform);
        transformMeshSpread(target, view, *glowList[i].mesh);
        if (!projectedMeshMayDraw(target)) continue;
        markStage(Stage::Queue);
        queueTriangles(target, *glowList[i].mesh);
        markStage(Stage::Glow);
        drawGlowTrianglesSpread(target);
    }

    markStage(Stage::Flash);
    if (const uint32_t flash = flashValue(scene.timeline, frameNumber); flash != 0) {
        const int32_t count = target.width * target.height;
        for (int32_t i = 0; i < count; ++i) target.colorBuffer()[i] |= flash;
    }

    markStage(Stage::Downsample);
    downsample(target);
    markStage(Stage::Other);
}

}  // namespace glyph
