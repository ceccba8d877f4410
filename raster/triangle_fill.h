// Spans and triangles into a raster target: opaque ones test and write depth
// and colour; glow ones test depth and add one to the flag byte. Corners are
// screen x and y in colour-buffer pixels and a normalised depth.
#pragma once

#include <cstdint>

#include "math/packed_color.h"
#include "math/vector.h"
#include "raster/raster_target.h"
#include "raster/raster_types.h"

namespace glyph {

void fillSpan(RasterTarget& target, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color);
void glowSpan(RasterTarget& target, int32_t row, int32_t x0, int32_t x1, int32_t z0, int32_t z1, PackedColor color);
void fillTriangle(RasterTarget& target, const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color);
void glowTriangle(RasterTarget& target, const Vec3& p0, const Vec3& p1, const Vec3& p2, PackedColor color);
// A queue of triangles over projected vertices, in queue order, each drawn
// exactly as fillTriangle or glowTriangle draws the x, y and z of its three
// vertices. The records' indices must lie inside the vertex list.
void fillTriangles(RasterTarget& target, const ProjectedVertex* vertices, const TriangleRecord* triangles,
                   int32_t count);
void glowTriangles(RasterTarget& target, const ProjectedVertex* vertices, const TriangleRecord* triangles,
                   int32_t count);

// Buffer rows first .. end - 1, with 0 <= first <= end <= the target's height.
struct RowRange {
    int32_t first;
    int32_t end;
};

// The same triangles drawn only into the given rows: every row gets exactly
// the span the whole triangle gives it, so bands of rows drawn apart, in any
// order or at once, make the picture of one whole draw.
void fillTriangleRows(RasterTarget& target, RowRange rows, const Vec3& p0, const Vec3& p1, const Vec3& p2,
                      PackedColor color);
void glowTriangleRows(RasterTarget& target, RowRange rows, const Vec3& p0, const Vec3& p1, const Vec3& p2,
                      PackedColor color);
// A queue drawn only into the given rows, as the whole queue draws them.
void fillTriangleRows(RasterTarget& target, RowRange rows, const ProjectedVertex* vertices,
                      const TriangleRecord* triangles, int32_t count);
void glowTriangleRows(RasterTarget& target, RowRange rows, const ProjectedVertex* vertices,
                      const TriangleRecord* triangles, int32_t count);

}  // namespace glyph
