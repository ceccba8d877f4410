// The loop reads every input event waiting on each pass, so a burst of key
// repeats is taken at once and never queues behind the picture.
#include "app/explore_flight.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/explore_session.h"
#include "app/flight.h"
#include "app/overlay.h"
#include "app/player.h"
#include "app/player_options.h"
#include "platform/audio_api.h"
#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "raster/frame_renderer.h"
#include "scene/camera.h"
#include "scene/scene.h"

namespace glyph {

namespace {

bool stepDue(DWORD mark, DWORD now) { return static_cast<DWORD>(now - mark) > kFrameStepMs; }

constexpr DWORD kEventsPerRead = 32;
// A script holds at most kMaxCameraKeys keys, one more than its frames: a
// recording keeps the first 2 h 54 min of an exploration.
constexpr size_t kMostRecordedSteps = kMaxCameraKeys - 1;

// The music follows the flight: it plays while the flight plays past its
// start, is held while the flight is paused (or seeked back before the
// start), and moves with every seek.
class MusicFollower {
public:
    explicit MusicFollower(Player& player) : player_(player) {}

    void follow(int32_t frame, bool paused, bool jumped) {
        if (!player_.playMusic) return;
        MusicStream& music = player_.music;
        if (jumped) music.moveTo(musicPositionOf(frame));
        if (!paused && frame > kMusicStartsAfterFrame) {
            if (held_) {
                held_ = false;
                music.resume();
            }
            music.startIfIdle();
        } else if (!held_ && music.handle != 0 && music.isActive()) {
            held_ = true;
            music.pause();
        }
    }

private:
    Player& player_;
    bool held_ = false;
};

void renderShown(Player& player, const ExploreSession& session) {
    const int32_t frame = session.frame();
    RasterTarget& target = player.target;
    target.clear();
    if (player.scene.timeline.showOverlay) drawOverlayTriangles(target, spinAngleOf(frame));
    renderFrame(target, player.scene, frame, session.view());
    player.framesRendered += 1;
}

}  // namespace

int exploreFlight(Player& player, const PlayerOptions& options, Scene* scene, std::vector<ShownFrame>* recording) {
    startPlayer(player, options, scene);
    return exploreStartedPlayer(player, options.startFrame, recording);
}

int exploreStartedPlayer(Player& player, int32_t startFrame, std::vector<ShownFrame>* recording) {
    // Keys one by one, Ctrl-C among them, and the mouse.
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD inputMode = 0;
    const bool modeKnown = GetConsoleMode(input, &inputMode) != 0;
    SetConsoleMode(input, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT);

    ExploreSession session(player.scene, startFrame);
    MusicFollower music(player);
    DWORD lastTick = GetTickCount();
    bool started = false;
    bool audioPrepared = false;
    for (;;) {
        DWORD waiting = 0;
        while (!session.hasEnded() && GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
            INPUT_RECORD records[kEventsPerRead];
            DWORD read = 0;
            if (!ReadConsoleInputA(input, records, std::min(waiting, kEventsPerRead), &read) || read == 0) break;
            for (DWORD i = 0; i < read && !session.hasEnded(); ++i) session.handle(records[i]);
        }
        if (session.hasEnded()) break;
        player.output.setBottomLine(session.isHelpShown() ? exploreHelpLine() : nullptr);

        const bool changed = session.takeChange();
        if (stepDue(lastTick, GetTickCount())) {
            while (stepDue(lastTick, GetTickCount())) {
                lastTick += kFrameStepMs;
                // The first step shows the start frame itself.
                if (started) session.advance();
                started = true;
                if (recording != nullptr && recording->size() < kMostRecordedSteps)
                    recording->push_back(ShownFrame{session.frame(), session.viewMatrix()});
            }
            renderShown(player, session);
            music.follow(session.frame(), session.isPaused(), session.takeJump());
        } else if (changed && started) {
            // Between steps: the key's effect now, not at the next step.
            renderShown(player, session);
            music.follow(session.frame(), session.isPaused(), session.takeJump());
        }

        Sleep(kPassSleepMs);
        player.present();
        if (started && !audioPrepared && player.playMusic) {
            PrepareAudio();
            audioPrepared = true;
        }
    }
    if (modeKnown) SetConsoleMode(input, inputMode);
    return 0;
}

}  // namespace glyph
