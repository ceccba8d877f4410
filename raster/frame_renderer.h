// One frame of a scene into a raster target, from the frame number alone.
#pragma once

#include <cstdint>

#include "raster/raster_target.h"

namespace glyph {

struct Scene;

// Culls, draws the ordinary meshes, then the glow meshes nearest first, ORs
// the frame's flash into every pixel and reduces the buffer to the frame.
// The target must be cleared (and any overlay drawn) first.
void renderFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber);

}  // namespace glyph
