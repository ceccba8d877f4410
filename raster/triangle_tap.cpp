// The one tap pointer the geometry pipeline reports its triangle lists to.
#include "raster/triangle_tap.h"

namespace glyph {

TriangleTap* triangleTap = nullptr;

}  // namespace glyph
