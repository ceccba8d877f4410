// The fixed-function state is set once; each frame is one clear, one draw
// call for the opaque triangles, one for the glow triangles (additive, depth
// tested, no depth write) and glFinish. Screen coordinates go straight
// through an orthographic projection: x and y in pixels from the top left,
// depth 0 to 1 onto the depth range.
#include "bench/peer/osmesa_peer.h"

#include <GL/gl.h>
#include <GL/osmesa.h>

#include <cstdlib>

namespace glyph::peer {

struct OsmesaPeer::Context {
    OSMesaContext handle = nullptr;
};

OsmesaPeer::OsmesaPeer(int32_t width, int32_t height, int32_t threads)
    : context_(std::make_unique<Context>()),
      pixels_(static_cast<size_t>(width) * height),
      width_(width),
      height_(height) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    if (threads > 0) setenv("LP_NUM_THREADS", std::to_string(threads).c_str(), 1);
    context_->handle = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context_->handle == nullptr) {
        error_ = "OSMesaCreateContextExt failed";
        return;
    }
    if (!OSMesaMakeCurrent(context_->handle, pixels_.data(), GL_UNSIGNED_BYTE, width, height)) {
        error_ = "OSMesaMakeCurrent failed";
        return;
    }
    // OSMesa's rows run bottom up by default; ours run top down.
    OSMesaPixelStore(OSMESA_Y_UP, 0);
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, height, 0.0, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // The engine keeps faces whose corners turn clockwise on a y-down screen,
    // which is counter-clockwise once y points up.
    glFrontFace(GL_CCW);
    glShadeModel(GL_FLAT);
    glBlendFunc(GL_ONE, GL_ONE);
    glClearColor(0.0f, 0.0f, 1.0f, 0.0f);
    glClearDepth(1.0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
}

OsmesaPeer::~OsmesaPeer() {
    if (context_->handle != nullptr) OSMesaDestroyContext(context_->handle);
}

std::string OsmesaPeer::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name != nullptr ? name : "unknown";
}

namespace {
void drawBatch(const TriangleBatch& batch) {
    if (batch.cornerCount() == 0) return;
    glVertexPointer(3, GL_FLOAT, 0, batch.corners.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, batch.colors.data());
    glDrawArrays(GL_TRIANGLES, 0, batch.cornerCount());
}
}  // namespace

void OsmesaPeer::draw(const FrameTriangles& frame) {
    // The clear honours the depth mask, which the glow pass leaves off.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_BLEND);
    drawBatch(frame.opaque);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    drawBatch(frame.glow);
    glFinish();
}

int64_t OsmesaPeer::coveredPixels() const {
    // RGBA bytes in memory; the clear colour is blue with alpha 0.
    const uint32_t clear = 0x00FF0000u;
    int64_t covered = 0;
    for (const uint32_t p : pixels_) covered += p != clear;
    return covered;
}

}  // namespace glyph::peer
