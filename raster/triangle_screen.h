// The screen of an opaque triangle queue before the set-up: which entries
// may draw at all, judged from the rows of their corners alone. In a dense
// mesh most faces cover less than a row; this finds them for a few
// comparisons each, several entries at a time, without a jump per entry.
#pragma once

#include <cstdint>

#include "raster/raster_types.h"

namespace glyph::detail {

// True when the opaque fill draws nothing for corners with these ys: less
// than one row between the highest and the lowest (rows == 0), the lowest
// row at or above row 0, or the highest row below the buffer. The height is
// taken in float: rounding is monotonic and 1 is a float, so a float
// difference below 1 means the exact one, and the double one the fill
// truncates, are below 1 too. Any NaN y answers false: its place in the
// sort decides the rows, so the full set-up takes it.
inline bool rowsDrawNothing(float y0, float y1, float y2, float bufferHeight) {
    const float low = y0 < y1 ? y0 : y1;
    const float lowest = low < y2 ? low : y2;
    const float high = y0 > y1 ? y0 : y1;
    const float highest = high > y2 ? high : y2;
    const bool ordered = (y0 == y0) & (y1 == y1) & (y2 == y2);
    return ordered & ((highest - lowest < 1.0f) | (highest < 1.0f) | (lowest >= bufferHeight));
}

// Writes to `kept`, in queue order, the positions of the entries from
// `first` up to `end` that may draw (those rowsDrawNothing does not rule
// out) and returns how many. The records' indices must lie inside the
// vertex list. Four entries a step in SSE2, at the AVX2 width too: eight
// lanes, their ys gathered or inserted one by one, were no faster.
int32_t screenQueue(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first, int32_t end,
                    float bufferHeight, int32_t* kept);
int32_t screenQueueScalar(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first,
                          int32_t end, float bufferHeight, int32_t* kept);
int32_t screenQueueSse2(const ProjectedVertex* vertices, const TriangleRecord* triangles, int32_t first, int32_t end,
                        float bufferHeight, int32_t* kept);

}  // namespace glyph::detail
