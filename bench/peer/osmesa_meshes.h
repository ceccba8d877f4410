// llvmpipe given its own vertex work: every mesh of the scene uploaded once
// into buffer objects, then drawn each frame through the frame's
// world-to-clip matrix by llvmpipe's vertex stage (the fixed-function
// transform, which Mesa compiles into a vertex shader), with the engine's
// culling by bounding sphere against the far distance and nothing else.
#pragma once

#include <cstdint>
#include <vector>

namespace glyph {
struct Scene;
struct FrameView;
}  // namespace glyph

namespace glyph::peer {

class OsmesaMeshes {
public:
    // Needs the peer's context current.
    explicit OsmesaMeshes(const Scene& scene);
    ~OsmesaMeshes();
    OsmesaMeshes(const OsmesaMeshes&) = delete;
    OsmesaMeshes& operator=(const OsmesaMeshes&) = delete;

    // Clear, the frame's meshes, glFinish. Returns the triangles handed over.
    int64_t draw(const FrameView& view);

private:
    const Scene& scene_;
    std::vector<uint32_t> buffers_;  // vertex and index buffer of each mesh, in turn
};

}  // namespace glyph::peer
