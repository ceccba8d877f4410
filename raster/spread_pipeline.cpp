// Each spread step hands the workers one small task object on the stack, so
// a frame allocates nothing; the stage marks and the triangle tap stay on
// the calling thread.
#include "raster/spread_pipeline.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "raster/geometry_pipeline.h"
#include "raster/render_workers.h"
#include "raster/triangle_tap.h"
#include "scene/mesh.h"

namespace glyph {

namespace {

// The product is taken in 64 bits, so count * part cannot overflow int32 before the division. The
// division rounds down, so count 10 over 3 parts gives edges 0, 3, 6, 10.
int32_t pieceEdge(int32_t count, int32_t part, int32_t parts) {
    return static_cast<int32_t>(static_cast<int64_t>(count) * part / parts);
}

// Spreading needs a worker pool with at least two threads.
bool spreads(const RasterTarget& target) { return target.workers != nullptr && target.workers->threads() > 1; }

}  // namespace

RowRange bandOf(int32_t height, int32_t part, int32_t parts) {
    return RowRange{pieceEdge(height, part, parts), pieceEdge(height, part + 1, parts)};
}

void rebalanceBands(int32_t* edges, const int64_t* spent, int32_t parts) {
    int64_t total = 0;
    // Negative times count as zero. With no time at all, the edges stay where they are.
    for (int32_t k = 0; k < parts; ++k) total += std::max<int64_t>(spent[k], 0);
    if (total <= 0) return;
    // Sized for kMaxThreads, so parts must not exceed it.
    int32_t next[kMaxThreads + 1];
    next[0] = edges[0];
    int32_t band = 0;
    int64_t before = 0;  // the time of the bands above `band`
    for (int32_t k = 1; k < parts; ++k) {
        const double goal = static_cast<double>(total) * k / parts;
        // Moves `band` down until the time of the bands above it, plus its own time, reaches this
        // edge's share of the total, which is k/parts of it.
        while (band < parts - 1 && static_cast<double>(before + std::max<int64_t>(spent[band], 0)) < goal) {
            before += std::max<int64_t>(spent[band], 0);
            band += 1;
        }
        const int64_t own = std::max<int64_t>(spent[band], 0);
        // The goal's fraction of this band's time is taken as that fraction of its rows. A band
        // that took no time is split at its middle row.
        const double share = own > 0 ? std::clamp((goal - static_cast<double>(before)) / own, 0.0, 1.0) : 0.5;
        const double row = edges[band] + share * (edges[band + 1] - edges[band]);
        // Halfway between the old edge and the even-time row. For edges 0, 50, 100 with times 30
        // and 10, the goal is 20, the share is 2/3, the row is 33.3, and the edge becomes 42.
        const auto target = static_cast<int32_t>(std::lround((edges[k] + row) / 2.0));
        // Clamping keeps each edge at or below the next one and no lower than the previous one.
        next[k] = std::clamp(target, next[k - 1], edges[parts]);
    }
    for (int32_t k = 1; k < parts; ++k) edges[k] = next[k];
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
    // Set only after every piece has run.
    target.vertexCount = count;
}

namespace {

// Each band times itself; the edges move only after every band is done.
template <bool Glow>
void drawInBands(RasterTarget& target) {
    RenderWorkers& workers = *target.workers;
    const int32_t parts = workers.threads();
    // Equal bands are started afresh whenever the buffer height differs from the height the edges
    // were built for.
    if (workers.bandHeight != target.height) {
        for (int32_t k = 0; k <= parts; ++k) workers.bandEdges[k] = pieceEdge(target.height, k, parts);
        workers.bandHeight = target.height;
    }
    int64_t spent[kMaxThreads] = {};
    auto band = [&](int32_t part) {
        const auto start = std::chrono::steady_clock::now();
        const RowRange rows{workers.bandEdges[part], workers.bandEdges[part + 1]};
        if constexpr (Glow) {
            drawGlowTriangleRows(target, rows);
        } else {
            drawTriangleRows(target, rows);
        }
        // Each part writes only its own slot, in steady_clock ticks.
        spent[part] = (std::chrono::steady_clock::now() - start).count();
    };
    workers.runParts(band);
    rebalanceBands(workers.bandEdges, spent, parts);
}

}  // namespace

void drawTrianglesSpread(RasterTarget& target) {
    if (!spreads(target) || target.triangleCount < target.workers->limits.minTriangles) {
        drawTriangles(target);
        return;
    }
    // Runs on the calling thread, before any band draws.
    tapTriangles(target, false);
    drawInBands<false>(target);
}

void drawGlowTrianglesSpread(RasterTarget& target) {
    if (!spreads(target) || target.triangleCount < target.workers->limits.minTriangles) {
        drawGlowTriangles(target);
        return;
    }
    tapTriangles(target, true);
    drawInBands<true>(target);
}

}  // namespace glyph
