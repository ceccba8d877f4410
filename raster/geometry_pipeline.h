// From one mesh to pixels: its vertices to screen space, the faces that face
// the camera queued, the queue drawn opaque or as glow.
#pragma once

#include "raster/raster_target.h"
#include "raster/raster_types.h"

namespace glyph {

struct Mesh;
struct FrameView;

void transformMesh(RasterTarget& target, const FrameView& view, const Mesh& mesh);
bool isBackFacing(const ProjectedVertex& p0, const ProjectedVertex& p1, const ProjectedVertex& p2);
void queueTriangles(RasterTarget& target, const Mesh& mesh);
void drawTriangles(RasterTarget& target);
void drawGlowTriangles(RasterTarget& target);

}  // namespace glyph
