// Copies each queued list as the geometry pipeline hands it over; the colour
// word's bytes (blue, green, red, flag) become r, g, b and an opaque alpha.
#include "bench/peer/triangle_capture.h"

namespace glyph::peer {

TriangleCapture::TriangleCapture(FrameTriangles& frame) : frame_(frame), previous_(triangleTap) {
    triangleTap = this;
}

TriangleCapture::~TriangleCapture() { triangleTap = previous_; }

void TriangleCapture::queued(const RasterTarget& target, bool glow) {
    TriangleBatch& batch = glow ? frame_.glow : frame_.opaque;
    const ProjectedVertex* vertices = target.vertices.get();
    for (int32_t i = 0; i < target.triangleCount; ++i) {
        const TriangleRecord& t = target.triangles[i];
        // Glow adds one to the flag byte alone; with additive blending, one
        // to alpha does the same.
        const uint8_t rgba[4] = {static_cast<uint8_t>(glow ? 0 : t.color >> 16),
                                 static_cast<uint8_t>(glow ? 0 : t.color >> 8),
                                 static_cast<uint8_t>(glow ? 0 : t.color), static_cast<uint8_t>(glow ? 1 : 255)};
        for (const int32_t index : {t.index0, t.index1, t.index2}) {
            const ProjectedVertex& v = vertices[index];
            batch.corners.insert(batch.corners.end(), {v.x, v.y, v.z});
            batch.colors.insert(batch.colors.end(), rgba, rgba + 4);
        }
    }
}

}  // namespace glyph::peer
