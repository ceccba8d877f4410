// What the rasterizer draws into: the supersampled colour and depth buffers,
// the 80 x 100 frame they are reduced to, and the projected-vertex and
// triangle scratch lists that every mesh of every frame reuses.
#pragma once

#include <cstdint>
#include <memory>

#include "math/packed_color.h"
#include "raster/raster_types.h"

namespace glyph {

class RenderWorkers;

constexpr int32_t kFrameWidth = 80;
constexpr int32_t kFrameHeight = 100;
constexpr int32_t kFramePixels = kFrameWidth * kFrameHeight;
constexpr int32_t kMaxProjectedVertices = 65536;
constexpr int32_t kMaxQueuedTriangles = 65536;

struct RasterTarget {
    // The scratch lists are allocated here, unfilled: only the entries a
    // mesh writes are ever read, so untouched capacity costs no memory. The
    // buffers come with allocate.
    RasterTarget();
    // Draws into the caller's buffers of width x height words each, which
    // must outlive the target; allocate would replace them with its own.
    RasterTarget(int32_t width, int32_t height, int32_t supersample, PackedColor* colors, uint32_t* depths);
    RasterTarget(const RasterTarget&) = delete;
    RasterTarget& operator=(const RasterTarget&) = delete;

    // Sizes the buffers for a supersampling factor (80 x 100 times it) and
    // allocates them; the one set-up every user of a target goes through.
    void allocate(int32_t factor);
    // Blue and the farthest depth everywhere.
    void clear();

    // The buffers drawn into: the target's own, or the ones it borrows.
    PackedColor* colorBuffer() const { return colors_; }
    uint32_t* depthBuffer() const { return depths_; }

    PackedColor frame[kFramePixels] = {};
    int32_t width = 0;
    int32_t height = 0;
    int32_t supersample = 0;
    int32_t vertexCount = 0;
    int32_t triangleCount = 0;
    std::unique_ptr<ProjectedVertex[]> vertices;
    std::unique_ptr<TriangleRecord[]> triangles;
    // The threads large meshes are transformed and drawn on, owned by the
    // caller; none: everything on the calling thread.
    RenderWorkers* workers = nullptr;

private:
    PackedColor* colors_ = nullptr;
    uint32_t* depths_ = nullptr;
    std::unique_ptr<PackedColor[]> ownColors_;
    std::unique_ptr<uint32_t[]> ownDepths_;
};

}  // namespace glyph
