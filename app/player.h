// The player's composition: the console it draws on, the raster target, the
// attribute tables, the music and the scene, constructed in this order and
// torn down in the reverse. The player has exactly one, with static storage.
#pragma once

#include <cstdint>
#include <memory>

#include "app/music_stream.h"
#include "app/picture_output.h"
#include "console/attribute_tables.h"
#include "platform/console_api.h"
#include "raster/raster_target.h"
#include "raster/render_workers.h"
#include "scene/scene.h"

namespace glyph {

class Player {
public:
    Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Sizes and allocates the buffers, opens the console and parses the
    // embedded scene script, or takes a scene parsed before.
    void initialize(int32_t factor, const char* title);
    void initialize(int32_t factor, const char* title, Scene&& parsed);
    void present();
    // Starts the threads large meshes are spread over (none for 1); before
    // the first frame.
    void useThreads(int32_t threads);

    HANDLE console = nullptr;
    RasterTarget target;
    AttributeTables tables;
    int32_t presentCount = 0;
    MusicStream music;
    Scene scene;
    // Beyond the classic present: fitted, filled and 24-bit pictures.
    PictureOutput output;
    // Counts the rendered frames, so a picture knows when it is new.
    uint32_t framesRendered = 0;
    bool playMusic = true;
    std::unique_ptr<RenderWorkers> workers;
};

}  // namespace glyph
