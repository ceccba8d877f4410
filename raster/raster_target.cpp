// Allocation and clearing of a raster target.
#include "raster/raster_target.h"

#include <cstddef>

#include "raster/span_row.h"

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
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    ownColors_.reset(new PackedColor[count]);
    ownDepths_.reset(new uint32_t[count]);
    colors_ = ownColors_.get();
    depths_ = ownDepths_.get();
}

namespace {

// Sixteen bytes a store where SSE2 has them: the compiler's own loop for a
// fill writes a word at a time, and the clear is a tenth of a frame.
void fillWords(uint32_t* words, size_t count, uint32_t value) {
    size_t i = 0;
#if GLYPH_SPAN_SSE2
    const __m128i lanes = _mm_set1_epi32(static_cast<int32_t>(value));
    for (; count - i >= 4; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(words + i), lanes);
#endif
    for (; i < count; ++i) words[i] = value;
}

}  // namespace

void RasterTarget::clear() {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    fillWords(colors_, count, kClearColor);
    fillWords(depths_, count, kClearDepth);
}

}  // namespace glyph
