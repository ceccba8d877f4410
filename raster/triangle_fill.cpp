// Triangle scan conversion: sort by y, step both edges one row at a time in
// 32-bit floats from the vertices themselves (no sub-pixel correction), and
// hand each row to the span routine. Rows above the buffer are stepped
// through without drawing, so visible rows keep their exact edge positions.
// A mesh's queue is screened first, so that its many triangles too small to
// draw cost no set-up.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "math/numeric.h"
#include "raster/beside_buffer.h"
#include "raster/span_kernel.h"
#include "raster/triangle_screen.h"
#include "raster/triangle_fill.h"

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

// Only the two x positions decide whether the row draws anything; the depths
// are converted once it does, with the same results as always converting.
template <bool Glow>
inline void emitRow(RasterTarget& r, int32_t row, float xLong, float zLong, float xShort, float zShort,
                    PackedColor color) {
    const bool longIsLeft = xLong < xShort;
    const int32_t x0 = toInt32(longIsLeft ? xLong : xShort);
    const int32_t x1 = toInt32(longIsLeft ? xShort : xLong);
    if (!detail::spanMayDraw(r, x0, x1)) return;
    const int32_t z0 = toInt32(static_cast<double>(longIsLeft ? zLong : zShort) * 65536.0);
    const int32_t z1 = toInt32(static_cast<double>(longIsLeft ? zShort : zLong) * 65536.0);
    detail::drawSpan<Glow>(r, row, x0, x1, z0, z1, color);
}

// True when no row of the triangle can reach a column of the buffer (see
// beside_buffer.h).
inline bool besideBuffer(const Vec3& p0, const Vec3& p1, const Vec3& p2, int32_t width) {
    for (const Vec3* p : {&p0, &p1, &p2}) {
        if (!(std::fabs(p->x) < detail::kBesideLargestX && std::fabs(p->y) < detail::kBesideLargestY)) return false;
    }
    return detail::columnsBesideBuffer(std::min({p0.x, p1.x, p2.x}), std::max({p0.x, p1.x, p2.x}), width);
}

// One edge stepped a row at a time in 32-bit floats.
struct EdgeWalk {
    float x;
    float z;
    float dx;
    float dz;
};

// The edge from one corner toward another `height` rows below: x and z
// steps per row, each the double quotient rounded to float.
EdgeWalk edgeFrom(const Vec3& from, const Vec3& to, double height) {
    return {from.x, from.z, static_cast<float>((static_cast<double>(to.x) - from.x) / height),
            static_cast<float>((static_cast<double>(to.z) - from.z) / height)};
}

// Draws rows from..to-1 between the long edge and a short one; rows above
// the range drawn (above the buffer, or above a band of it) are stepped
// through. False when the range's last row was passed, which ends the whole
// triangle. The positions live in locals while stepping: far-off corners put
// thousands of rows above the buffer, and each row's two additions are then
// the whole cost.
template <bool Glow>
bool walkRows(RasterTarget& r, RowRange rows, int32_t from, int32_t to, EdgeWalk& longEdge, EdgeWalk shortEdge,
              PackedColor color) {
    float longX = longEdge.x;
    float longZ = longEdge.z;
    const float longDx = longEdge.dx;
    const float longDz = longEdge.dz;
    float shortX = shortEdge.x;
    float shortZ = shortEdge.z;
    const float shortDx = shortEdge.dx;
    const float shortDz = shortEdge.dz;
    int32_t row = from;
    if (row < rows.first) {
        const int32_t aboveEnd = std::min(to, rows.first);
        if (to <= rows.first) {
            // The short edge ends above the range: only the long edge's
            // position outlives these rows.
            for (; row < aboveEnd; ++row) {
                longX += longDx;
                longZ += longDz;
            }
            longEdge.x = longX;
            longEdge.z = longZ;
            return true;
        }
        for (; row < aboveEnd; ++row) {
            longX += longDx;
            longZ += longDz;
            shortX += shortDx;
            shortZ += shortDz;
        }
    }
    const int32_t end = rows.end;
    // Ends that are both at or beyond these convert to columns wholly beside
    // the buffer, so such rows need no conversion at all.
    const float pastRight = static_cast<float>(r.width) + 1.0f;
    constexpr float kPastLeft = -1.0f;
    for (; row < to; ++row) {
        if (row >= end) return false;
        const bool beside = (longX >= pastRight && shortX >= pastRight) || (longX <= kPastLeft && shortX <= kPastLeft);
        if (!beside) emitRow<Glow>(r, row, longX, longZ, shortX, shortZ, color);
        longX += longDx;
        longZ += longDz;
        shortX += shortDx;
        shortZ += shortDz;
    }
    longEdge.x = longX;
    longEdge.z = longZ;
    return true;
}

template <bool Glow>
void drawTriangle(RasterTarget& r, RowRange rows, const Vec3& p0, const Vec3& p1, const Vec3& p2,
                  PackedColor color) {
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

    const int32_t top = toInt32(t.y);
    const int32_t middle = toInt32(m.y);
    const int32_t bottom = toInt32(b.y);
    // Every drawn row lies above the bottom one, and none above the first of
    // top and middle (a NaN middle corner starts the lower half at row 0).
    if (bottom <= rows.first || std::min(top, middle) >= rows.end) return;
    if (besideBuffer(t, m, b, r.width)) return;

    // A middle row below the bottom only arises from a NaN middle corner;
    // ending the upper half at the bottom keeps the walk bounded and draws
    // the same, as no lower half follows it then. The heights above keep
    // every difference of these rows far inside int32.
    const bool upperHalf = top < middle;
    const bool lowerHalf = middle < bottom;
    const int32_t upperEnd = std::min(middle, bottom);
    const int32_t upperRows = upperHalf ? upperEnd - top : 0;
    const int32_t lowerRows = lowerHalf ? bottom - middle : 0;
    // The upper half's first row has no width (both edges leave the top
    // corner there), so a triangle with no other row draws nothing.
    if (!lowerHalf && upperRows <= 1) return;

    // An edge's steps are used only once a row past its first is drawn:
    // most small triangles need one or two of their three edges' divisions,
    // and a flat-topped one-row triangle none. Steps left undivided stay 0;
    // no drawn row reads the positions they would have given.
    EdgeWalk longEdge{t.x, t.z, 0.0f, 0.0f};
    if (upperRows + lowerRows >= 2) longEdge = edgeFrom(t, b, height);

    if (upperHalf) {
        EdgeWalk upper{t.x, t.z, 0.0f, 0.0f};
        if (upperRows >= 2) upper = edgeFrom(t, m, static_cast<double>(m.y) - t.y);
        if (!walkRows<Glow>(r, rows, top, upperEnd, longEdge, upper, color)) return;
    }
    if (lowerHalf) {
        EdgeWalk lower{m.x, m.z, 0.0f, 0.0f};
        if (lowerRows >= 2) lower = edgeFrom(m, b, static_cast<double>(b.y) - m.y);
        walkRows<Glow>(r, rows, middle, bottom, longEdge, lower, color);
    }
}

// Queue entries screened at a time before the set-up of those that remain.
constexpr int32_t kScreenBatch = 256;

// The glow's counterpart of detail::rowsDrawNothing: a glow triangle draws
// rows from its top corner's down to above its bottom corner's, however
// little height it has, so only corners all in one row, or a last row at or
// above row 0, or a first row below the buffer rule it out. Glow meshes are
// few, so one entry at a time.
int32_t screenGlowQueue(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first, int32_t end,
                        float bufferHeight, int32_t* kept) {
    int32_t count = 0;
    for (int32_t i = first; i < end; ++i) {
        const TriangleRecord& t = triangles[i];
        const float y0 = vertices[t.index0].y, y1 = vertices[t.index1].y, y2 = vertices[t.index2].y;
        const float lowest = std::min(std::min(y0, y1), y2);
        const float highest = std::max(std::max(y0, y1), y2);
        const bool ordered = (y0 == y0) & (y1 == y1) & (y2 == y2);
        const bool nothing =
            ordered & ((toInt32(lowest) == toInt32(highest)) | (highest < 1.0f) | (lowest >= bufferHeight));
        kept[count] = i;
        count += !nothing;
    }
    return count;
}

Vec3 corner(const ProjectedVertex& v) { return Vec3{v.x, v.y, v.z}; }

// The queue in order: a screening pass keeps the entries that may draw,
// then each kept one takes the full set-up. The order of drawing is the
// queue's, so depth ties resolve as one call per triangle would.
// The screen's "first row below the buffer" becomes the band's end: what
// starts at or below it draws nothing here. Entries above a band are left to
// the set-up's own early return.
template <bool Glow>
void drawQueue(RasterTarget& r, RowRange rows, const ProjectedVertex* vertices, const TriangleRecord* triangles,
               int32_t count) {
    const float bufferHeight = static_cast<float>(rows.end);
    int32_t kept[kScreenBatch];
    for (int32_t begin = 0; begin < count; begin += kScreenBatch) {
        const int32_t end = begin + std::min(kScreenBatch, count - begin);
        const int32_t keptCount = Glow ? screenGlowQueue(vertices, triangles, begin, end, bufferHeight, kept)
                                       : detail::screenQueue(vertices, triangles, begin, end, bufferHeight, kept);
        for (int32_t k = 0; k < keptCount; ++k) {
            const TriangleRecord& t = triangles[kept[k]];
            drawTriangle<Glow>(r, rows, corner(vertices[t.index0]), corner(vertices[t.index1]), corner(vertices[t.index2]),
                               t.color);
        }
    }
}

}  // namespace

void fillTriangle(RasterTarget& target, const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color) {
    drawTriangle<false>(target, RowRange{0, target.height}, p0, p1, p2, color);
}

void glowTriangle(RasterTarget& target, const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color) {
    drawTriangle<true>(target, RowRange{0, target.height}, p0, p1, p2, color);
}

void fillTriangleRows(RasterTarget& target, RowRange rows, const Vec3& p0, const Vec3& p1, const Vec3& p2,
                      PackedColor color) {
    drawTriangle<false>(target, rows, p0, p1, p2, color);
}

void glowTriangleRows(RasterTarget& target, RowRange rows, const Vec3& p0, const Vec3& p1, const Vec3& p2,
                      PackedColor color) {
    drawTriangle<true>(target, rows, p0, p1, p2, color);
}

void fillTriangles(RasterTarget& target, const ProjectedVertex* vertices, const TriangleRecord* triangles,
                   int32_t count) {
    drawQueue<false>(target, RowRange{0, target.height}, vertices, triangles, count);
}

void glowTriangles(RasterTarget& target, const ProjectedVertex* vertices, const TriangleRecord* triangles,
                   int32_t count) {
    drawQueue<true>(target, RowRange{0, target.height}, vertices, triangles, count);
}

void fillTriangleRows(RasterTarget& target, RowRange rows, const ProjectedVertex* vertices,
                      const TriangleRecord* triangles, int32_t count) {
    drawQueue<false>(target, rows, vertices, triangles, count);
}

void glowTriangleRows(RasterTarget& target, RowRange rows, const ProjectedVertex* vertices,
                      const TriangleRecord* triangles, int32_t count) {
    drawQueue<true>(target, rows, vertices, triangles, count);
}

}  // namespace glyph
