// Mesa's software rasterizer as a peer: an OSMesa context over a 320 x 400
// RGBA buffer with a 24-bit depth buffer, drawing captured triangles with the
// depth test on, back faces culled and glow added with depth writes off.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/peer/triangle_capture.h"

namespace glyph::peer {

class OsmesaPeer {
public:
    // threads: llvmpipe's rasterizer threads, 0 for its own default. Must be
    // the only context of the process (the driver reads its settings once).
    OsmesaPeer(int32_t width, int32_t height, int32_t threads);
    ~OsmesaPeer();
    OsmesaPeer(const OsmesaPeer&) = delete;
    OsmesaPeer& operator=(const OsmesaPeer&) = delete;

    // Empty when the context is ready, else what went wrong.
    const std::string& error() const { return error_; }
    // The renderer's own name for itself, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
    std::string rendererName() const;

    // Clear, draw, glFinish.
    void draw(const FrameTriangles& frame);
    // Pixels that differ from the clear colour, after draw().
    int64_t coveredPixels() const;

private:
    struct Context;
    std::unique_ptr<Context> context_;
    std::vector<uint32_t> pixels_;
    int32_t width_;
    int32_t height_;
    std::string error_;
};

}  // namespace glyph::peer
