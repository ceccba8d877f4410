// Allocation and clearing of a raster target.
#include "raster/raster_target.h"

#include <algorithm>
#include <cstddef>

namespace glyph {

RasterTarget::RasterTarget()
    : vertices(new ProjectedVertex[kMaxProjectedVertices]), triangles(new TriangleRecord[kMaxQueuedTriangles]) {}

void RasterTarget::allocate(int32_t factor) {
    supersample = factor;
    width = kFrameWidth * factor;
    height = kFrameHeight * factor;
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    ownColors_.reset(new PackedColor[count]);
    ownDepths_.reset(new uint32_t[count]);
    colorBuffer = ownColors_.get();
    depthBuffer = ownDepths_.get();
}

void RasterTarget::clear() {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::fill_n(colorBuffer, count, kClearColor);
    std::fill_n(depthBuffer, count, kClearDepth);
}

}  // namespace glyph
