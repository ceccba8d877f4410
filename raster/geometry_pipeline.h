// From one mesh to pixels: its vertices to screen space, the faces that face
// the camera queued, the queue drawn opaque or as glow.
#pragma once

#include "math/vector.h"
#include "raster/raster_target.h"
#include "raster/raster_types.h"
#include "raster/triangle_fill.h"

namespace glyph {

struct Mesh;
struct FrameView;

void transformMesh(RasterTarget& target, const FrameView& view, const Mesh& mesh);
// transformMesh in pieces: the number of vertices it projects, and the
// projection of the vertices first .. end - 1 alone, each vertex exactly as
// transformMesh projects it. Pieces may run at once; the caller then sets
// vertexCount.
int32_t projectedVertexCount(const Mesh& mesh);
void transformVertices(RasterTarget& target, const FrameView& view, const Mesh& mesh, int32_t first, int32_t end);
// Inline: it runs once per face of every visible mesh and frame.
inline bool isBackFacing(const ProjectedVertex& p0, const ProjectedVertex& p1, const ProjectedVertex& p2) {
    const Vec4 d1 = subtract(Vec4(p2.x, p2.y, p2.z, p2.w), Vec4(p0.x, p0.y, p0.z, p0.w));
    const Vec4 d2 = subtract(Vec4(p1.x, p1.y, p1.z, p1.w), Vec4(p0.x, p0.y, p0.z, p0.w));
    const double e = static_cast<double>(d2.y) * d1.x - static_cast<double>(d2.x) * d1.y;
    return e <= 0.0;
}
// False when no face of the mesh just projected can draw a pixel: every
// corner behind the depth range or beyond it, above the buffer, below it, or
// beside it; the queue and the draw may then be skipped, with the same
// pictures.
bool projectedMeshMayDraw(const RasterTarget& target);
void queueTriangles(RasterTarget& target, const Mesh& mesh);
void drawTriangles(RasterTarget& target);
void drawGlowTriangles(RasterTarget& target);
// The queue drawn into some rows only (triangle_fill.h), without the tap:
// the draw of a band.
void drawTriangleRows(RasterTarget& target, RowRange rows);
void drawGlowTriangleRows(RasterTarget& target, RowRange rows);

}  // namespace glyph
