// Start-up and presenting of the player's composition.
#include "app/renderer.h"

#include "assets/embedded_scene.h"
#include "console/console_setup.h"
#include "console/presenter.h"
#include "scene/scene_loader.h"

namespace glyph {

Renderer::Renderer() : tables(buildAttributeTables()) {}

// Delegates with the embedded script, so both forms share one start-up path.
void Renderer::initialize(int32_t factor, const char* title) { initialize(factor, title, embeddedScene); }

void Renderer::initialize(int32_t factor, const char* title, const uint8_t* script) {
    target.allocate(factor);
    console = openConsole(title);
    SceneLoader loader;
    // The scene is loaded only after the buffers exist and the console is open.
    loader.load(&scene, script);
}

// The output receives the whole renderer and the frame count.
void Renderer::present() { output.present(*this, framesRendered); }

}  // namespace glyph
