// Triangle scan conversion: sort by y, step both edges one row at a time in
// 32-bit floats from the vertices themselves (no sub-pixel correction), and
// hand each row to the span routine. Rows above the buffer are stepped
// through without drawing, so visible rows keep their exact edge positions.
#include <cmath>
#include <cstdint>

#include "app/renderer.h"
#include "math/numeric.h"
#include "raster/span_kernel.h"

namespace glyph {

namespace {

constexpr int32_t kFillMaxHeight = 15000;
constexpr int64_t kGlowMaxRows = 7000;

struct Sorted {
    const Vec3* top;
    const Vec3* middle;
    const Vec3* bottom;
};

// Stable: vertices of equal y keep their argument order.
Sorted sortByY(const Vec3& p0, const Vec3& p1, const Vec3& p2) {
    if (p1.y < p0.y) {
        if (p2.y < p1.y) return {&p2, &p1, &p0};
        if (p2.y < p0.y) return {&p1, &p2, &p0};
        return {&p1, &p0, &p2};
    }
    if (p2.y < p0.y) return {&p2, &p0, &p1};
    if (p2.y < p1.y) return {&p0, &p2, &p1};
    return {&p0, &p1, &p2};
}

template <bool Glow>
void emitRow(Renderer& r, int32_t row, float xLong, float zLong, float xShort, float zShort, PackedColor color) {
    int32_t x0, x1, z0, z1;
    if (xLong < xShort) {
        x0 = toInt32(xLong);
        x1 = toInt32(xShort);
        z0 = toInt32(static_cast<double>(zLong) * 65536.0);
        z1 = toInt32(static_cast<double>(zShort) * 65536.0);
    } else {
        x0 = toInt32(xShort);
        x1 = toInt32(xLong);
        z0 = toInt32(static_cast<double>(zShort) * 65536.0);
        z1 = toInt32(static_cast<double>(zLong) * 65536.0);
    }
    detail::drawSpan<Glow>(r, row, x0, x1, z0, z1, color);
}

float perRow(float to, float from, double height) {
    return static_cast<float>((static_cast<double>(to) - from) / height);
}

template <bool Glow>
void drawTriangle(Renderer& r, const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color) {
    const Sorted s = sortByY(p0, p1, p2);
    const Vec3& t = *s.top;
    const Vec3& m = *s.middle;
    const Vec3& b = *s.bottom;

    const double height = static_cast<double>(b.y) - t.y;
    if constexpr (Glow) {
        // A NaN top or bottom corner gives a NaN height. Its rows would then
        // rest on NaN converted to row 0 beside a saturated row of another
        // corner, and the row loops could step across the whole int32 range.
        if (height == 0.0 || std::isnan(height)) return;
        if (static_cast<int64_t>(toInt32(b.y)) - toInt32(t.y) > kGlowMaxRows) return;
    } else {
        const int32_t rows = toInt32(height);
        if (rows == 0 || rows > kFillMaxHeight) return;
    }

    const float dxLong = perRow(b.x, t.x, height);
    const float dzLong = perRow(b.z, t.z, height);

    const int32_t top = toInt32(t.y);
    const int32_t middle = toInt32(m.y);
    const int32_t bottom = toInt32(b.y);

    float xLong = t.x;
    float zLong = t.z;

    if (top < middle) {
        const double upperHeight = static_cast<double>(m.y) - t.y;
        const float dxUpper = perRow(m.x, t.x, upperHeight);
        const float dzUpper = perRow(m.z, t.z, upperHeight);
        float xShort = t.x;
        float zShort = t.z;
        for (int32_t row = top; row < middle; ++row) {
            // A middle row beyond the bottom only arises from a NaN middle
            // vertex; stopping there keeps the loop bounded and draws the same.
            if (row >= r.height || row >= bottom) return;
            if (row >= 0) emitRow<Glow>(r, row, xLong, zLong, xShort, zShort, color);
            xLong += dxLong;
            zLong += dzLong;
            xShort += dxUpper;
            zShort += dzUpper;
        }
    }

    if (middle < bottom) {
        const double lowerHeight = static_cast<double>(b.y) - m.y;
        const float dxLower = perRow(b.x, m.x, lowerHeight);
        const float dzLower = perRow(b.z, m.z, lowerHeight);
        float xShort = m.x;
        float zShort = m.z;
        for (int32_t row = middle; row < bottom; ++row) {
            if (row >= r.height) return;
            if (row >= 0) emitRow<Glow>(r, row, xLong, zLong, xShort, zShort, color);
            xLong += dxLong;
            zLong += dzLong;
            xShort += dxLower;
            zShort += dzLower;
        }
    }
}

}  // namespace

void Renderer::fillTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color) {
    drawTriangle<false>(*this, p0, p1, p2, color);
}

void Renderer::glowTriangle(const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color) {
    drawTriangle<true>(*this, p0, p1, p2, color);
}

}  // namespace glyph
