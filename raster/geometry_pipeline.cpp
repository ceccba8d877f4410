// From one mesh to pixels: transform its vertices to screen space, queue the
// faces that face the camera and lie in front of the depth range, then hand
// the queue to the opaque or the glow triangle routine. The two lists are
// scratch space reused by every mesh of every frame.
#include <algorithm>

#include "raster/geometry_pipeline.h"

#include "math/matrix4.h"
#include "raster/mesh_box_check.h"
#include "raster/projected_bounds.h"
#include "raster/triangle_fill.h"
#include "raster/triangle_tap.h"
#include "raster/vertex_projection.h"
#include "scene/frame_view.h"
#include "scene/mesh.h"

namespace glyph {

namespace {
// Faces lying wholly at or beyond this depth are not queued.
constexpr float kQueueDepthLimit = 16777216.0f;
}  // namespace

namespace {

detail::Projection projectionOf(const RasterTarget& target, const FrameView& view) {
    detail::Projection projection{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) projection.m[i][j] = view.worldToClip.m[i][j];
    projection.halfWidth = target.width / 2;
    projection.halfHeight = target.height / 2;
    projection.nearDistance = view.nearPlane;
    projection.depthRange = static_cast<double>(view.farPlane) - projection.nearDistance;
    return projection;
}

}  // namespace

int32_t projectedVertexCount(const Mesh& mesh) {
    // A mesh beyond the list's capacity is refused by the scene parser;
    // should one arrive anyway, only the vertices that fit are projected and
    // faces naming the others are dropped when queued.
    return std::min(mesh.vertexCount(), kMaxProjectedVertices);
}

void transformVertices(RasterTarget& target, const FrameView& view, const Mesh& mesh, int32_t first, int32_t end) {
    if (end <= first) return;
    const detail::Projection projection = projectionOf(target, view);
    detail::projectVertices(projection, mesh.vertices.data() + first, end - first, target.vertices.get() + first);
}

void transformMesh(RasterTarget& target, const FrameView& view, const Mesh& mesh) {
    if (mesh.vertices.empty()) {
        target.vertexCount = 0;
        return;
    }
    const int32_t count = projectedVertexCount(mesh);
    transformVertices(target, view, mesh, 0, count);
    target.vertexCount = count;
}

bool projectedMeshMayDraw(const RasterTarget& target) {
    // An observer is owed every queued list, drawn or not.
    if (triangleTap != nullptr) return true;
    const detail::ProjectedBounds b = detail::boundsOf(target.vertices.get(), target.vertexCount);
    // NaN upsets the bounds (and every rule below); such a mesh takes the
    // faces' own tests.
    if (b.unordered) return true;
    const double low[3] = {b.low[0], b.low[1], b.low[2]};
    const double high[3] = {b.high[0], b.high[1], b.high[2]};
    return detail::screenBoundsMayDraw(low, high, target.width, target.height);
}

void queueTriangles(RasterTarget& target, const Mesh& mesh) {
    const int32_t vertexCount = target.vertexCount;
    const ProjectedVertex* vertices = target.vertices.get();
    TriangleRecord* triangles = target.triangles.get();
    // Held in locals: the records written below could otherwise alias them.
    const Face* faces = mesh.faces.data();
    const PackedColor* faceColors = mesh.faceColors.data();
    // A mesh never finalised has no face colours: none of its faces is queued.
    const int32_t faceCount = static_cast<int32_t>(std::min(mesh.faces.size(), mesh.faceColors.size()));
    int32_t triangleCount = 0;
    for (int32_t i = 0; i < faceCount && triangleCount < kMaxQueuedTriangles; ++i) {
        const Face& f = faces[i];
        // Indices outside the projected vertices would read stale or foreign
        // entries; the parser refuses such faces, and they are skipped here.
        const auto count = static_cast<uint32_t>(vertexCount);
        if (static_cast<uint32_t>(f.a) >= count || static_cast<uint32_t>(f.b) >= count ||
            static_cast<uint32_t>(f.c) >= count)
            continue;
        const ProjectedVertex& a = vertices[f.a];
        const ProjectedVertex& b = vertices[f.b];
        const ProjectedVertex& c = vertices[f.c];
        if (isBackFacing(a, b, c)) continue;
        if (!(a.z > 0.0f || b.z > 0.0f || c.z > 0.0f)) continue;
        if (!(a.z < kQueueDepthLimit || b.z < kQueueDepthLimit || c.z < kQueueDepthLimit)) continue;
        triangles[triangleCount] = TriangleRecord{f.a, f.b, f.c, faceColors[i]};
        triangleCount += 1;
    }
    target.triangleCount = triangleCount;
}

void drawTriangleRows(RasterTarget& target, RowRange rows) {
    fillTriangleRows(target, rows, target.vertices.get(), target.triangles.get(), target.triangleCount);
}

void drawGlowTriangleRows(RasterTarget& target, RowRange rows) {
    glowTriangleRows(target, rows, target.vertices.get(), target.triangles.get(), target.triangleCount);
}

void drawTriangles(RasterTarget& target) {
    tapTriangles(target, false);
    drawTriangleRows(target, RowRange{0, target.height});
}

void drawGlowTriangles(RasterTarget& target) {
    tapTriangles(target, true);
    drawGlowTriangleRows(target, RowRange{0, target.height});
}

}  // namespace glyph
