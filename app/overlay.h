// Three flat triangles spinning in the upper-left corner of every frame.
#pragma once

#include "raster/raster_target.h"

namespace glyph {

// Drawn before the scene so the scene is depth-tested against them.
void drawOverlayTriangles(RasterTarget& target, float spinAngle);

}  // namespace glyph
