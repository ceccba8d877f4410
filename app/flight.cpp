// The frame loop. The clock is anchored to its start: the frame mark moves
// by exactly 40 ms per step, so frame numbers follow wall-clock time without
// drift; a late pass catches up by skipping frames, never by slowing down.
#include "app/flight.h"

#include <cstdlib>
#include <utility>

#include "app/overlay.h"
#include "app/player.h"
#include "app/player_options.h"
#include "platform/audio_api.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_pixels.h"
#include "raster/frame_renderer.h"
#include "raster/render_workers.h"
#include "raster/stage_probe.h"
#include "scene/scene.h"

namespace glyph {

namespace {
// True when more than one frame step has passed since the mark. Taken as a
// difference so the clock runs on smoothly when the tick count wraps at 2^32.
bool stepDue(DWORD mark, DWORD now) { return static_cast<DWORD>(now - mark) > kFrameStepMs; }
}  // namespace

void renderFlightFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber, float spinAngle) {
    markStage(Stage::Clear);
    target.clear();
    markStage(Stage::Overlay);
    if (scene.timeline.showOverlay) drawOverlayTriangles(target, spinAngle);
    renderFrame(target, scene, frameNumber);
}

void playFlightFrame(Player& player, int32_t frameNumber, float spinAngle) {
    renderFlightFrame(player.target, player.scene, frameNumber, spinAngle);
    player.framesRendered += 1;
    if (frameNumber > kMusicStartsAfterFrame && player.playMusic) player.music.startIfIdle();
}

void startPlayer(Player& player, const PlayerOptions& options, Scene* scene) {
    if (!options.musicPath.empty()) player.music.fileName = options.musicPath;
    player.playMusic = options.music;
    // The built-in piece was composed for the embedded flight: it stands in
    // for the default file there, and plays with another scene only when
    // asked for. A file the user named is the music, with nothing instead.
    if (options.builtInMusic) {
        player.music.source = MusicSource::BuiltIn;
    } else {
        player.music.source =
            scene == nullptr && options.musicPath.empty() ? MusicSource::FileOrBuiltIn : MusicSource::File;
    }
    player.music.firstStartMs = musicPositionOf(options.startFrame);
    const ColorMode color = resolveColorMode(options.color, std::getenv("COLORTERM"));
    // Only a picture in pixels asks the terminal anything: without
    // --pixels, not one byte more is written than before.
    TerminalGraphicsInfo graphics{};
    if (options.pixels != PixelMode::Off) {
        const DWORD questions =
            TERMINAL_ASK_GRAPHICS | TERMINAL_ASK_CELL_SIZE | (options.glyphs ? 0 : TERMINAL_ASK_VERSION);
        QueryTerminalGraphics(questions, &graphics);
    }
    player.output.configure(options.size, color,
                            resolveGlyphMode(options.glyphs, std::getenv("TERM_PROGRAM"), std::getenv("TERM"),
                                             graphics.version));
    player.output.configurePixels(resolvePixelProtocol(options.pixels, graphics.sixel, graphics.kitty));
    player.output.chooseTerminalLayer();
    if (scene != nullptr) {
        player.initialize(kSupersample, kWindowTitle, std::move(*scene));
    } else {
        player.initialize(kSupersample, kWindowTitle);
    }
    if (options.overlay) player.scene.timeline.showOverlay = *options.overlay;
    player.useThreads(options.threads > 0 ? options.threads : defaultThreadCount());
    if (color == ColorMode::Console) SetTerminalColorForm(TerminalColorForm::ConsolePalette);
}

int playFlight(Player& player, const PlayerOptions& options, Scene* scene) {
    startPlayer(player, options, scene);
    return runFrameLoop(
        player,
        [&player](int32_t frameNumber, float spinAngle) { playFlightFrame(player, frameNumber, spinAngle); },
        options.startFrame);
}

int runFrameLoop(Player& player, const std::function<void(int32_t, float)>& render, int32_t firstFrame) {
    // Every sum of the per-step spin is exact in float, so starting late
    // gives each frame the angle a full run reaches.
    float spinAngle = kSpinPerFrame * static_cast<float>(firstFrame);
    DWORD lastTick = GetTickCount();
    int32_t frameNumber = firstFrame - 1;
    bool rendered = false;
    bool audioPrepared = false;

    for (;;) {
        if (_kbhit()) break;
        if (frameNumber >= player.scene.timeline.frameLimit) break;

        if (stepDue(lastTick, GetTickCount())) {
            while (stepDue(lastTick, GetTickCount())) {
                frameNumber += 1;
                lastTick += kFrameStepMs;
                spinAngle += kSpinPerFrame;
            }
            render(frameNumber, spinAngle);
            rendered = true;
        }

        Sleep(kPassSleepMs);
        player.present();
        // Once the first picture is out, the audio layer may load what the
        // music needs beside the flight: not before it (a slower start), nor
        // when the music starts (a stall mid-flight).
        if (rendered && !audioPrepared && player.playMusic) {
            PrepareAudio();
            audioPrepared = true;
        }
    }
    return 0;
}

}  // namespace glyph
