// Renderer start-up: buffers, console, then the scene.
#include "app/renderer.h"

#include "assets/embedded_scene.h"
#include "scene/scene_loader.h"

namespace glyph {

void Renderer::initialize(int32_t factor, const char* title) { initialize(factor, title, embeddedScene); }

void Renderer::initialize(int32_t factor, const char* title, const uint8_t* script) {
    supersample = factor;
    // factor scales both sides of the 80 x 100 frame: factor 2 gives 160 x 200 buffers of 32000
    // entries.
    width = kFrameWidth * factor;
    height = kFrameHeight * factor;

    // Freeing first lets initialize run again without leaking; on the first run both pointers are
    // null, which delete[] ignores.
    delete[] colorBuffer;
    delete[] depthBuffer;
    colorBuffer = new PackedColor[static_cast<size_t>(width) * height];
    depthBuffer = new uint32_t[static_cast<size_t>(width) * height];

    openConsole(title);

    SceneLoader loader;
    loader.load(this, script);
}

}  // namespace glyph
