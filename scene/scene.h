// A loaded scene: the meshes, the palette the script declared and the camera
// path. The loader fills it from script bytes; the renderer only reads it.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "scene/camera.h"

namespace glyph {

struct Mesh;

constexpr int32_t kPaletteCapacity = 1025;

struct Scene {
    Scene() = default;
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // A new empty mesh at the head of the list.
    Mesh* newMesh();

    // Newest first: the script's last mesh heads the list.
    Mesh* meshes = nullptr;
    PackedColor palette[kPaletteCapacity] = {};
    Camera camera;
};

}  // namespace glyph
