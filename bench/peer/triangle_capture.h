// The engine's own transformed, culled triangles of one frame, copied as the
// frame is drawn into flat arrays another rasterizer can take: three corners
// (screen x, y and depth) and an RGBA colour per corner, opaque and glow
// triangles apart.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/triangle_tap.h"

namespace glyph::peer {

struct TriangleBatch {
    std::vector<float> corners;     // x, y, z per corner
    std::vector<uint8_t> colors;    // r, g, b, a per corner
    int32_t cornerCount() const { return static_cast<int32_t>(corners.size() / 3); }
    void clear() {
        corners.clear();
        colors.clear();
    }
};

struct FrameTriangles {
    TriangleBatch opaque;
    TriangleBatch glow;
};

// Attached while it lives; collects into `frame` until detached.
class TriangleCapture : public TriangleTap {
public:
    explicit TriangleCapture(FrameTriangles& frame);
    ~TriangleCapture() override;
    TriangleCapture(const TriangleCapture&) = delete;
    TriangleCapture& operator=(const TriangleCapture&) = delete;

    void queued(const RasterTarget& target, bool glow) override;

private:
    FrameTriangles& frame_;
    TriangleTap* previous_;
};

}  // namespace glyph::peer
