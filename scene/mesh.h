// One named object of the scene: vertices, triangles, material colour, and
// what finalize derives from them (centre, bounding radius, shaded face colours).
#pragma once

#include <cstdint>
#include <vector>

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
    std::vector<Vec3> vertices;
    std::vector<Face> faces;
    // One per face, from finalize.
    std::vector<PackedColor> faceColors;
    PackedColor color = 0;
    Vec4 center{0.0f, 0.0f, 0.0f, 0.0f};
    float radius = 0.0f;
    // The least and greatest x, y and z of the vertices, from finalize (or
    // computeBox); boxValid is false until then, for a mesh without vertices
    // and for one with a vertex that is not finite.
    Vec3 boxLow{0.0f, 0.0f, 0.0f};
    Vec3 boxHigh{0.0f, 0.0f, 0.0f};
    bool boxValid = false;

    Mesh() = default;
    Mesh(Mesh&&) noexcept = default;
    Mesh& operator=(Mesh&&) noexcept = default;
    // A mesh is large and has one place, in its scene: never copied by accident.
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    int32_t vertexCount() const { return static_cast<int32_t>(vertices.size()); }
    int32_t faceCount() const { return static_cast<int32_t>(faces.size()); }

    void setName(const char* text);
    // A count line's elements, zeroed; a second count replaces the first.
    void allocateVertices(int32_t count);
    void allocateFaces(int32_t count);
    void setVertex(int32_t index, float x, float y, float z);
    void setFace(int32_t index, int32_t first, int32_t second, int32_t third);
    void finalize();
    void computeBox();

    bool isGlow() const { return (color & 0xFF000000u) != 0; }
};

}  // namespace glyph
