// What the explore mode shows, as plain state: the frame of the flight's
// timeline, whether it plays, and whether the camera follows the path or
// is the free camera. Keys and mouse events go in, one 40 ms step at a
// time comes out as a frame number and a view; no platform call, so the
// tests drive it event by event.
#pragma once

#include <cstdint>
#include <utility>

#include "app/explore_keys.h"
#include "app/free_camera.h"
#include "platform/console_api.h"
#include "scene/frame_view.h"

namespace glyph {

struct Scene;

class ExploreSession {
public:
    static constexpr int32_t kSeekFrames = 125;  // five seconds at 25 frames a second
    // Degrees of turn per cell a mouse drag crosses, as key presses.
    static constexpr double kTurnsPerCell = 0.5;

    ExploreSession(const Scene& scene, int32_t startFrame);

    void apply(ExploreAction action);
    void handle(const INPUT_RECORD& record);
    // One 40 ms step: the flight moves on a frame unless paused (and pauses
    // on its last frame), and the free camera carries out its share of the
    // steps pending.
    void advance();

    int32_t frame() const { return frame_; }
    bool isPaused() const { return paused_; }
    bool isOnPath() const { return onPath_; }
    bool isHelpShown() const { return helpShown_; }
    bool hasEnded() const { return ended_; }
    // True once after a seek or a step moved the frame (not after play).
    bool takeJump() { return std::exchange(jumped_, false); }
    // True once after an event changed what is shown (a move, a turn, a
    // seek), so the picture can follow before the next frame is due.
    bool takeChange() { return std::exchange(changed_, false); }
    const FreeCamera& camera() const { return camera_; }
    // The camera-to-world matrix shown now, and the frame's full view.
    Matrix4 viewMatrix() const;
    FrameView view() const;

private:
    void leavePath();
    void seek(int32_t frames);

    const Scene& scene_;
    int32_t lastFrame_;
    int32_t frame_;
    bool paused_ = false;
    bool onPath_ = true;
    bool helpShown_ = false;
    bool ended_ = false;
    bool jumped_ = false;
    bool changed_ = false;
    FreeCamera camera_;
    // The last mouse position while the left button is held; -1: not dragging.
    int dragColumn_ = -1;
    int dragRow_ = -1;
};

}  // namespace glyph
