// One frame of a scene into a raster target, from the frame number alone.
#pragma once

#include <cstdint>

#include "raster/raster_target.h"

namespace glyph {

struct Scene;
struct FrameView;

// Culls, draws the ordinary meshes, then the glow meshes nearest first, ORs
// the frame's flash into every pixel and reduces the buffer to the frame.
// The target must be cleared (and any overlay drawn) first.
void renderFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber);
// The same from a camera of the caller's (viewOfFrame with a matrix): the
// frame number still gives the flash.
void renderFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber, const FrameView& view);

}  // namespace glyph
