// One named object of the scene: vertices, triangles, material colour, and
// what finalize derives from them (centre, bounding radius, shaded face colours).
#pragma once

#include <cstdint>

#include "math/vector.h"
#include "math/packed_color.h"

namespace glyph {

struct Face {
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
};

struct Mesh {
    char name[64] = {};
    Mesh* next = nullptr;
    Vec3* vertices = nullptr;
    Face* faces = nullptr;
    PackedColor* faceColors = nullptr;
    PackedColor color = 0;
    int32_t vertexCount = 0;
    int32_t faceCount = 0;
    Vec4 center{0.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.0f;

    Mesh() = default;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh() {
        delete[] vertices;
        delete[] faces;
        delete[] faceColors;
    }

    void setName(const char* text);
    void allocateVertices(int32_t count);
    void allocateFaces(int32_t count);
    void setVertex(int32_t index, float x, float y, float z);
    void setFace(int32_t index, int32_t first, int32_t second, int32_t third);
    void finalize();

    bool isGlow() const { return (color & 0xFF000000u) != 0; }
};

}  // namespace glyph
