// The player: start-up and the frame loop with its fixed 40 ms clock.
#pragma once

#include <cstdint>
#include <functional>

namespace glyph {

class Player;
struct PlayerOptions;
struct RasterTarget;
struct Scene;

constexpr const char* kWindowTitle = "Vorkane Glyphmotor Beta v0.24";
constexpr int32_t kSupersample = 4;
// The embedded flight's frame limit; a loaded scene's own is in its timeline.
constexpr int32_t kFrameLimit = 7200;
constexpr uint32_t kFrameStepMs = 40;
constexpr uint32_t kPassSleepMs = 10;
constexpr float kSpinPerFrame = 5.0f;
// Music may start from the first frame after this one.
constexpr int32_t kMusicStartsAfterFrame = 410;

// The music's position when frame n is shown: it has played 40 ms per
// frame since it started, after frame kMusicStartsAfterFrame + 1.
constexpr uint32_t musicPositionOf(int32_t frame) {
    return frame > kMusicStartsAfterFrame + 1 ? static_cast<uint32_t>(frame - (kMusicStartsAfterFrame + 1)) * kFrameStepMs
                                              : 0;
}

// Initialises the player with the parsed scene (the embedded script's when
// null) and the options: the music and where it starts, the picture's size,
// colours and glyphs, the overlay. Both the flight and the explore mode start so.
void startPlayer(Player& player, const PlayerOptions& options, Scene* scene);

// Initialises the player with the parsed scene (the embedded script's when
// null) and the options, plays the flight from the options' start frame until
// a key is waiting or the frame limit is reached, and returns the exit status (0).
int playFlight(Player& player, const PlayerOptions& options, Scene* scene);

// The frame loop alone, after initialisation: the 40 ms clock with its
// catch-up, one call of render(frame number, spin angle) per rendered frame,
// and a sleep and a present on every pass. The clock starts at firstFrame:
// it is the first frame rendered, with the spin angle it has in a full run.
// Returns the exit status (0).
int runFrameLoop(Player& player, const std::function<void(int32_t, float)>& render, int32_t firstFrame = 0);

// The spin angle the loop reaches on frame n when it drops no frame: 5 degrees
// per step from 5. The loop adds the steps up; every sum is exact in float.
constexpr float spinAngleOf(int32_t frameNumber) { return kSpinPerFrame * static_cast<float>(frameNumber + 1); }

// One frame's picture as the loop draws it, before presenting: clear, the
// overlay (unless the scene's timeline switches it off), the scene. It depends on the scene, the frame number and the spin
// angle alone; no platform call.
void renderFlightFrame(RasterTarget& target, const Scene& scene, int32_t frameNumber, float spinAngle);

// One rendered frame of the player: the picture, then the music's start check
// from its first frame on.
void playFlightFrame(Player& player, int32_t frameNumber, float spinAngle);

}  // namespace glyph
