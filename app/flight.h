// The player: start-up and the frame loop with its fixed 40 ms clock.
#pragma once

#include <cstdint>

namespace glyph {

class Renderer;

constexpr const char* kWindowTitle = "Vorkane Glyphmotor Beta v0.24";
constexpr int32_t kSupersample = 4;
constexpr int32_t kFrameLimit = 7200;
constexpr uint32_t kFrameStepMs = 40;
constexpr uint32_t kPassSleepMs = 10;
constexpr float kSpinPerFrame = 5.0f;

// Initialises the renderer, plays the flight until a key is waiting or the
// frame limit is reached, and returns the exit status (always 0).
int playFlight(Renderer& renderer);

// One rendered frame as the loop draws it, before presenting.
void renderFlightFrame(Renderer& renderer, int32_t frameNumber, float spinAngle);

}  // namespace glyph
