// Allocation and clearing of a raster target.
#include "raster/raster_target.h"

#include <cstddef>

#include "raster/fill_words.h"

namespace glyph {

RasterTarget::RasterTarget()
    : vertices(new ProjectedVertex[kMaxProjectedVertices]), triangles(new TriangleRecord[kMaxQueuedTriangles]) {}

RasterTarget::RasterTarget(int32_t width, int32_t height, int32_t supersample, PackedColor* colors, uint32_t* depths)
    : RasterTarget() {
    this->width = width;
    this->height = height;
    this->supersample = supersample;
    colors_ = colors;
    depths_ = depths;
}

void RasterTarget::allocate(int32_t factor) {
    supersample = factor;
    width = kFrameWidth * factor;
    height = kFrameHeight * factor;
    // Counted in size_t; at factor 4 that is 320 x 400 = 128000 words per buffer.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    // reset frees any earlier own buffers; a borrowed pair is only repointed, never freed.
    ownColors_.reset(new PackedColor[count]);
    ownDepths_.reset(new uint32_t[count]);
    colors_ = ownColors_.get();
    depths_ = ownDepths_.get();
}

void RasterTarget::clear() {
    // Fills whichever buffers are current, so allocate or the borrowing constructor must come
    // first.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    detail::fillWords(colors_, count, kClearColor);
    detail::fillWords(depths_, count, kClearDepth);
}

}  // namespace glyph
