// Mesh filling and finalisation (centre, bounding radius, flat-shaded face
// colours from one fixed light).
#include "scene/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "math/numeric.h"

namespace glyph {

namespace {

float f32(double v) { return static_cast<float>(v); }

// The shade factor's floor: every face turned away beyond it gets this,
// which is a little brighter than the floor itself.
constexpr double kShadeFloor = 0.25;
constexpr float kShadeReplacement = 0.26f;

int32_t shadeChannel(double factor, PackedColor color, int shift) {
    const int32_t value = toInt32(factor * static_cast<double>((color >> shift) & 0xFFu));
    if (value < 0) return 0;
    if (value > 255) return 255;
    return value;
}

PackedColor shadeFace(const Vec4& p, const Vec4& q, const Vec4& r, const Vec4& light, PackedColor color) {
    const Vec4 normal = cross(subtract3(r, p), subtract3(q, p));
    const float s = f32(dot(normalize(normal), light));
    double factor = static_cast<double>(s) * 0.375 + 0.5;
    if (factor <= kShadeFloor) factor = kShadeReplacement;
    const int32_t blue = shadeChannel(factor, color, 0);
    const int32_t green = shadeChannel(factor, color, 8);
    const int32_t red = shadeChannel(factor, color, 16);
    return static_cast<PackedColor>(red * 65536 + green * 256 + blue);
}

Vec4 point(const Vec3& v) { return Vec4(v.x, v.y, v.z, 1.0f); }

}  // namespace

void Mesh::setName(const char* text) {
    // Names longer than the field are cut; the parser refuses them first.
    std::strncpy(name, text, sizeof name - 1);
    name[sizeof name - 1] = '\0';
}

void Mesh::allocateVertices(int32_t count) { vertices.assign(static_cast<size_t>(count > 0 ? count : 0), Vec3{}); }

void Mesh::allocateFaces(int32_t count) { faces.assign(static_cast<size_t>(count > 0 ? count : 0), Face{}); }

void Mesh::setVertex(int32_t index, float x, float y, float z) { vertices[index] = Vec3{x, y, z}; }

void Mesh::setFace(int32_t index, int32_t first, int32_t second, int32_t third) {
    faces[index] = Face{first, second, third};
}

void Mesh::computeBox() {
    boxValid = !vertices.empty();
    if (!boxValid) return;
    boxLow = boxHigh = vertices.front();
    for (const Vec3& v : vertices) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            boxValid = false;
            return;
        }
        boxLow = Vec3{std::min(boxLow.x, v.x), std::min(boxLow.y, v.y), std::min(boxLow.z, v.z)};
        boxHigh = Vec3{std::max(boxHigh.x, v.x), std::max(boxHigh.y, v.y), std::max(boxHigh.z, v.z)};
    }
}

void Mesh::finalize() {
    computeBox();
    // Centre: a running float sum, then one multiply by the float reciprocal
    // (a mesh without vertices divides by zero and gets a NaN centre, which
    // the culling rejects).
    for (const Vec3& v : vertices) center = add(center, point(v));
    const float reciprocal = f32(1.0 / static_cast<double>(vertexCount()));
    center = scale(center, reciprocal);

    // Radius: the largest squared distance, strictly greater so a NaN never wins.
    radius = 0.0f;
    for (const Vec3& v : vertices) {
        const Vec4 d = subtract(center, point(v));
        const double q = dot(d, d);
        if (q > radius) radius = f32(q);
    }
    radius = f32(std::sqrt(static_cast<double>(radius)));

    faceColors.assign(faces.size(), 0);
    const Vec4 light = normalize(Vec4(1.0f, -2.0f, 1.0f));
    for (size_t j = 0; j < faces.size(); ++j) {
        if (isGlow()) {
            faceColors[j] = color;
            continue;
        }
        const Face& face = faces[j];
        faceColors[j] = shadeFace(point(vertices[face.a]), point(vertices[face.b]), point(vertices[face.c]), light, color);
    }
}

}  // namespace glyph
