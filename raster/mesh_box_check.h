// Whole meshes left out before their vertices are transformed: from the
// mesh's box alone, a bound on where every one of its vertices would land
// after projection, wide enough to hold every float rounding the projection
// makes. The box check says "cannot draw" only when the projected mesh would
// be skipped by projectedMeshMayDraw anyway, or would queue no face, so a
// picture never changes; it may say "may draw" of a mesh the later rules
// skip.
#pragma once

#include "raster/raster_target.h"

namespace glyph {

struct Mesh;
struct FrameView;

// False only when the mesh cannot draw a pixel in this frame's view. Off
// (always true) while a triangle observer is attached, which is owed every
// queued list.
bool meshBoxMayDraw(const RasterTarget& target, const FrameView& view, const Mesh& mesh);

namespace detail {

// The rules shared with projectedMeshMayDraw, on bounds of the projected
// vertices (x, y, z, each low and high): false when no corner inside them
// can lead to a drawn pixel.
bool screenBoundsMayDraw(const double low[3], const double high[3], int32_t width, int32_t height);

}  // namespace detail

}  // namespace glyph
