// The geometry pipeline's steps spread over the target's worker threads:
// the vertex transform in equal pieces of the list, the draw in horizontal
// bands of the buffer, each band drawing every queued triangle in queue
// order within its rows. Each gives exactly the buffers of the one-thread
// step, whatever order the pieces finish in: a vertex's arithmetic does not
// depend on its neighbours, and a pixel is only ever touched by its own
// row's band, in the same triangle order as before. Without workers, or for
// a mesh below the workers' limits, each is the plain step itself.
#pragma once

#include <cstdint>

#include "raster/raster_target.h"
#include "raster/triangle_fill.h"

namespace glyph {

struct Mesh;
struct FrameView;

void transformMeshSpread(RasterTarget& target, const FrameView& view, const Mesh& mesh);
void drawTrianglesSpread(RasterTarget& target);
void drawGlowTrianglesSpread(RasterTarget& target);

// Band `part` of `parts` of a buffer `height` rows high: consecutive, equal
// to a row, together every row once. The draw starts from these.
RowRange bandOf(int32_t height, int32_t part, int32_t parts);

// The draw's bands follow its work: a view's detail is seldom spread evenly
// down the picture (a horizon puts most of it in a few rows), and equal
// bands would leave a thread idle. After each draw every inner edge moves
// halfway toward the row that would have split the time just `spent` by
// each band evenly, the time taken as spread evenly over each band's rows.
// The edges stay in order, the first and the last where they were.
void rebalanceBands(int32_t* edges, const int64_t* spent, int32_t parts);

}  // namespace glyph
