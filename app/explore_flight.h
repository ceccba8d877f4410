// The explore mode's frame loop: the flight's 40 ms clock as in the plain
// flight, with the keys and the mouse steering an ExploreSession, the music
// following its pauses and seeks, and each step's view kept for a
// recording when one is asked for.
#pragma once

#include <cstdint>
#include <vector>

#include "math/matrix4.h"

namespace glyph {

class Player;
struct PlayerOptions;
struct Scene;

// What one 40 ms step showed: the timeline's frame and the camera.
struct ShownFrame {
    int32_t frame = 0;
    Matrix4 view;
};

// Initialises the player as playFlight does and explores the scene (the
// embedded one when null) until q, Esc or Ctrl-C. Returns the exit status (0).
// recording, when given, receives every step shown, up to the most camera
// keys a script may hold.
int exploreFlight(Player& player, const PlayerOptions& options, Scene* scene, std::vector<ShownFrame>* recording);

// The explore loop alone, over a player already started (the web page
// starts it before the visitor's key, to show the first picture).
int exploreStartedPlayer(Player& player, int32_t startFrame, std::vector<ShownFrame>* recording);

}  // namespace glyph
