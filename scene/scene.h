// A loaded scene: the meshes, the palette the script declared, the camera
// path and the timeline. The parser fills it from script bytes; the renderer
// and the frame loop only read it.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "scene/camera.h"
#include "scene/timeline.h"

namespace glyph {

struct Mesh;

constexpr int32_t kPaletteCapacity = 1025;

struct Scene {
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // A parsed scene moves to its owner; the source is left empty.
    Scene(Scene&& other) noexcept;
    Scene& operator=(Scene&& other) noexcept;

    // A new empty mesh at the head of the list.
    Mesh* newMesh();
    // Back to a freshly constructed scene: no meshes, a zero palette, a
    // default camera and the embedded flight's timeline.
    void clear();

    // Newest first: the script's last mesh heads the list.
    Mesh* meshes = nullptr;
    PackedColor palette[kPaletteCapacity] = {};
    Camera camera;
    // The embedded flight's unless the script has a timeline block.
    Timeline timeline = Timeline::embedded();
};

}  // namespace glyph
