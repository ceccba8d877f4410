// Each spread step hands the workers one small task object on the stack, so
// a frame allocates nothing; the stage marks and the triangle tap stay on
// the calling thread.
#include "raster/spread_pipeline.h"

#include "raster/geometry_pipeline.h"
#include "raster/render_workers.h"
#include "raster/triangle_tap.h"
#include "scene/mesh.h"

namespace glyph {

namespace {

int32_t pieceEdge(int32_t count, int32_t part, int32_t parts) {
    return static_cast<int32_t>(static_cast<int64_t>(count) * part / parts);
}

bool spreads(const RasterTarget& target) { return target.workers != nullptr && target.workers->threads() > 1; }

}  // namespace

RowRange bandOf(int32_t height, int32_t part, int32_t parts) {
    return RowRange{pieceEdge(height, part, parts), pieceEdge(height, part + 1, parts)};
}

void transformMeshSpread(RasterTarget& target, const FrameView& view, const Mesh& mesh) {
    const int32_t count = projectedVertexCount(mesh);
    if (!spreads(target) || count < target.workers->limits.minVertices) {
        transformMesh(target, view, mesh);
        return;
    }
    const int32_t parts = target.workers->threads();
    auto piece = [&](int32_t part) {
        transformVertices(target, view, mesh, pieceEdge(count, part, parts), pieceEdge(count, part + 1, parts));
    };
    target.workers->runParts(piece);
    target.vertexCount = count;
}

void drawTrianglesSpread(RasterTarget& target) {
    if (!spreads(target) || target.triangleCount < target.workers->limits.minTriangles) {
        drawTriangles(target);
        return;
    }
    tapTriangles(target, false);
    const int32_t parts = target.workers->threads();
    auto band = [&](int32_t part) { drawTriangleRows(target, bandOf(target.height, part, parts)); };
    target.workers->runParts(band);
}

void drawGlowTrianglesSpread(RasterTarget& target) {
    if (!spreads(target) || target.triangleCount < target.workers->limits.minTriangles) {
        drawGlowTriangles(target);
        return;
    }
    tapTriangles(target, true);
    const int32_t parts = target.workers->threads();
    auto band = [&](int32_t part) { drawGlowTriangleRows(target, bandOf(target.height, part, parts)); };
    target.workers->runParts(band);
}

}  // namespace glyph
