// One frame of the flight: distances and projection for the frame number,
// bounding-sphere culling against the far distance, ordinary meshes drawn at
// once, glow meshes afterwards from the nearest to the farthest, the frame's
// flash, the music's start, and the reduction to the 80 x 100 frame.
#include <cmath>

#include "app/renderer.h"
#include "raster/stage_probe.h"
#include "raster/timeline.h"
#include "scene/mesh.h"

namespace glyph {

namespace {

constexpr int32_t kGlowListCapacity = 1024;

struct GlowEntry {
    Mesh* mesh;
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

void Renderer::renderFrame(int32_t frameNumber) {
    markStage(Stage::Other);
    applyClippingSchedule(frameNumber, camera.nearPlane, camera.farPlane);
    camera.setPerspective(camera.fovScale, 1.0f, camera.nearPlane, camera.farPlane);
    const Vec4 eye = camera.eyePosition();

    GlowEntry glowList[kGlowListCapacity];
    int32_t glowCount = 0;
    for (Mesh* mesh = meshes; mesh != nullptr; mesh = mesh->next) {
        const Vec4 offset = subtract(eye, mesh->center);
        const double distance = std::sqrt(dot(offset, offset));
        if (!(distance < static_cast<double>(camera.farPlane) + mesh->radius)) continue;
        if (!mesh->isGlow()) {
            markStage(Stage::Transform);
            transformMesh(*mesh);
            markStage(Stage::Queue);
            queueTriangles(*mesh);
            markStage(Stage::OpaqueFill);
            drawTriangles();
            markStage(Stage::Other);
        } else if (glowCount < kGlowListCapacity) {
            // Visible glow meshes beyond the list's capacity are not drawn.
            const Vec4 toCentre = subtract(mesh->center, eye);
            glowList[glowCount++] = GlowEntry{mesh, static_cast<float>(dot(toCentre, toCentre))};
        }
    }

    sortNearestFirst(glowList, glowCount);
    for (int32_t i = 0; i < glowCount; ++i) {
        markStage(Stage::Transform);
        transformMesh(*glowList[i].mesh);
        markStage(Stage::Queue);
        queueTriangles(*glowList[i].mesh);
        markStage(Stage::Glow);
        drawGlowTriangles();
    }

    markStage(Stage::Flash);
    if (const uint32_t flash = flashValue(frameNumber); flash != 0) {
        const int32_t count = width * height;
        for (int32_t i = 0; i < count; ++i) colorBuffer[i] |= flash;
    }

    markStage(Stage::Other);
    if (frameNumber > kMusicStartsAfterFrame) music.startIfIdle();

    markStage(Stage::Downsample);
    downsample();
    markStage(Stage::Other);
}

}  // namespace glyph
