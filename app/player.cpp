// Start-up and presenting of the player's composition.
#include "app/player.h"

#include "assets/embedded_scene.h"
#include "console/console_setup.h"
#include "console/presenter.h"
#include "scene/scene_loader.h"

namespace glyph {

Player::Player() : tables(buildAttributeTables()) {}

void Player::initialize(int32_t factor, const char* title) { initialize(factor, title, embeddedScene); }

void Player::initialize(int32_t factor, const char* title, const uint8_t* script) {
    target.allocate(factor);
    console = openConsole(title);
    SceneLoader loader;
    loader.load(&scene, script);
}

void Player::present() { output.present(console, target, tables, presentCount, framesRendered); }

}  // namespace glyph
