// Optional observer of every triangle list a frame hands to the fill
// routines, for the peer benchmark that draws the same triangles with another
// rasterizer. With no tap attached (the player never attaches one) it costs
// one test of a null pointer per drawn mesh.
#pragma once

#include "raster/raster_target.h"

namespace glyph {

class TriangleTap {
public:
    virtual ~TriangleTap() = default;
    // The target's projected vertices and queued triangles, just before they
    // are drawn opaque or as glow.
    virtual void queued(const RasterTarget& target, bool glow) = 0;
};

// Null unless a measuring tool attaches its tap.
extern TriangleTap* triangleTap;

inline void tapTriangles(const RasterTarget& target, bool glow) {
    if (triangleTap != nullptr) triangleTap->queued(target, glow);
}

}  // namespace glyph
