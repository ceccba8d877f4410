// A loaded scene: the meshes, the palette the script declared, the camera
// path and the timeline. The parser fills it from script bytes; the renderer
// and the frame loop only read it.
#pragma once

#include <cstdint>
#include <vector>

#include "math/packed_color.h"
#include "scene/camera.h"
#include "scene/mesh.h"
#include "scene/timeline.h"

namespace glyph {

constexpr int32_t kPaletteCapacity = 1025;

struct Scene {
    Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    // A parsed scene moves to its owner; the source is left empty.
    Scene(Scene&& other) noexcept;
    Scene& operator=(Scene&& other) noexcept;

    // A new empty mesh after the others; the pointer holds until the next one.
    Mesh* newMesh();
    // Back to a freshly constructed scene: no meshes, a zero palette, a
    // default camera and the embedded flight's timeline.
    void clear();

    // In script order. They are drawn from the last to the first, the order
    // every picture of the player was made in.
    std::vector<Mesh> meshes;
    PackedColor palette[kPaletteCapacity] = {};
    Camera camera;
    // The embedded flight's unless the script has a timeline block.
    Timeline timeline = Timeline::embedded();
};

}  // namespace glyph
