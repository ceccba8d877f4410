// Start-up and presenting of the player's composition.
#include "app/player.h"

#include <utility>

#include "assets/embedded_scene.h"
#include "console/console_setup.h"
#include "console/presenter.h"
#include "scene/scene_parser.h"

namespace glyph {

Player::Player() : tables(buildAttributeTables()) {}

// The embedded script is parsed by the same checked reader as any file; the
// tests hold it to being accepted.
void Player::initialize(int32_t factor, const char* title) {
    target.allocate(factor);
    console = output.onTerminalLayer() ? openPictureConsole(title) : openConsole(title);
    scene.clear();
    parseScene(embeddedScene, embeddedSceneSize, "embedded scene", scene);
}

void Player::initialize(int32_t factor, const char* title, Scene&& parsed) {
    target.allocate(factor);
    console = output.onTerminalLayer() ? openPictureConsole(title) : openConsole(title);
    scene = std::move(parsed);
}

void Player::useThreads(int32_t threads) {
    target.workers = nullptr;
    workers.reset();
    if (threads <= 1) return;
    workers = std::make_unique<RenderWorkers>(threads);
    target.workers = workers.get();
}

void Player::present() { output.present(console, target, tables, presentCount, framesRendered); }

}  // namespace glyph
