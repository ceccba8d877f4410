/*
 * Keeps the explore state and feeds it input records. handle passes key events through actionOfKey
 * into apply, and reads wheel turns and left-button drags itself. The explore loop calls advance
 * once per 40 ms step. Turns and moves go to FreeCamera as pending amounts, and leavePath first
 * places that camera at the path's current view. viewMatrix chooses between the path and the free
 * camera. The changed_ and jumped_ flags are cleared by whoever reads them.
 */
#include "app/explore_session.h"

#include <algorithm>

#include "scene/scene.h"

namespace glyph {

namespace {
// One wheel notch reports 120, so a notch moves as far as one Forward or Back press.
constexpr int kWheelStep = 120;
}

// lastFrame_ is declared before frame_, so it is set first and can bound the start frame. A
// frameLimit of 0 or below still gives frame 0.
ExploreSession::ExploreSession(const Scene& scene, int32_t startFrame)
    : scene_(scene),
      lastFrame_(std::max(scene.timeline.frameLimit - 1, 0)),
      frame_(std::clamp(startFrame, 0, lastFrame_)),
      camera_(cameraBoxOf(scene)) {
    // The box from cameraBoxOf limits where the free camera may go.
    camera_.placeAt(scene.camera.frameView(frame_, scene.timeline.fixedCameraAfter));
}

// The free camera starts where the path is now, so leaving it is seamless.
void ExploreSession::leavePath() {
    // Only the first free move after the path places the camera. ReturnToPath only sets onPath_,
    // so the next leave places the camera again from the then-current frame.
    if (!onPath_) return;
    onPath_ = false;
    camera_.placeAt(scene_.camera.frameView(frame_, scene_.timeline.fixedCameraAfter));
}

void ExploreSession::seek(int32_t frames) {
    // The sum is taken in 64 bits and then clamped. At frame 50, SeekBack gives -75, which clamps
    // to 0. A seek that changes nothing flags no jump.
    const int32_t target = static_cast<int32_t>(std::clamp<int64_t>(int64_t{frame_} + frames, 0, lastFrame_));
    if (target != frame_) jumped_ = true;
    frame_ = target;
}

void ExploreSession::apply(ExploreAction action) {
    const int32_t frameBefore = frame_;
    const bool onPathBefore = onPath_;
    const bool settlingBefore = camera_.isSettling();
    switch (action) {
        case ExploreAction::None: break;
        case ExploreAction::Quit: ended_ = true; break;
        case ExploreAction::Pause: paused_ = !paused_; break;
        case ExploreAction::SeekBack: seek(-kSeekFrames); break;
        case ExploreAction::SeekForward: seek(kSeekFrames); break;
        // The step keys act only while paused.
        case ExploreAction::StepBack:
            if (paused_) seek(-1);
            break;
        case ExploreAction::StepForward:
            if (paused_) seek(1);
            break;
        // A positive first argument turns the view left. Faster and Slower change the speed
        // without leaving the path.
        case ExploreAction::TurnLeft: leavePath(); camera_.turn(1.0, 0.0); break;
        case ExploreAction::TurnRight: leavePath(); camera_.turn(-1.0, 0.0); break;
        case ExploreAction::LookUp: leavePath(); camera_.turn(0.0, 1.0); break;
        case ExploreAction::LookDown: leavePath(); camera_.turn(0.0, -1.0); break;
        case ExploreAction::Forward: leavePath(); camera_.move(1.0, 0.0, 0.0); break;
        case ExploreAction::Back: leavePath(); camera_.move(-1.0, 0.0, 0.0); break;
        case ExploreAction::SlideLeft: leavePath(); camera_.move(0.0, -1.0, 0.0); break;
        case ExploreAction::SlideRight: leavePath(); camera_.move(0.0, 1.0, 0.0); break;
        case ExploreAction::Rise: leavePath(); camera_.move(0.0, 0.0, 1.0); break;
        case ExploreAction::Sink: leavePath(); camera_.move(0.0, 0.0, -1.0); break;
        case ExploreAction::Faster: camera_.faster(); break;
        case ExploreAction::Slower: camera_.slower(); break;
        case ExploreAction::ReturnToPath: onPath_ = true; break;
        case ExploreAction::Help: helpShown_ = !helpShown_; break;
    }
    // The first share of a new step is taken at once, so the picture
    // answers the key without waiting for the next frame.
    if (!settlingBefore && camera_.isSettling()) camera_.advance();
    // Pause and Help toggles alone do not set changed_. A key press while the camera still glides
    // does set it.
    if (frame_ != frameBefore || onPath_ != onPathBefore || camera_.isSettling()) changed_ = true;
}

void ExploreSession::handle(const INPUT_RECORD& record) {
    if (record.EventType == KEY_EVENT) {
        apply(actionOfKey(record.Event.KeyEvent));
        return;
    }
    if (record.EventType != MOUSE_EVENT) return;
    const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
    if ((mouse.dwEventFlags & MOUSE_WHEELED) != 0) {
        // The wheel distance sits in the high word of dwButtonState as a signed 16-bit value. For
        // example, 0xFF88 gives -120, which is one step back.
        const int distance = static_cast<int16_t>(static_cast<uint16_t>(mouse.dwButtonState >> 16));
        leavePath();
        camera_.move(static_cast<double>(distance) / kWheelStep, 0.0, 0.0);
        changed_ = true;
        return;
    }
    const int column = mouse.dwMousePosition.X;
    const int row = mouse.dwMousePosition.Y;
    // Any mouse event without the left button ends the drag.
    if ((mouse.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) == 0) {
        dragColumn_ = dragRow_ = -1;
        return;
    }
    // The first held event only records where the drag starts. For example, a later move of 4
    // cells to the right gives turn(2.0, 0), like two Left presses.
    if (dragColumn_ >= 0) {
        // Dragging pulls the scene along: right turns the view left.
        const int across = column - dragColumn_;
        const int down = row - dragRow_;
        if (across != 0 || down != 0) {
            leavePath();
            camera_.turn(across * kTurnsPerCell, down * kTurnsPerCell);
            changed_ = true;
        }
    }
    dragColumn_ = column;
    dragRow_ = row;
}

void ExploreSession::advance() {
    if (!paused_) {
        // Playing stops on lastFrame_ and pauses there. Advancing from 7198 with lastFrame_ 7199
        // shows 7199 and pauses. Play never sets jumped_.
        if (frame_ < lastFrame_) frame_ += 1;
        if (frame_ >= lastFrame_) paused_ = true;
    }
    // The camera keeps settling while paused, so a glide finishes.
    camera_.advance();
}

Matrix4 ExploreSession::viewMatrix() const {
    // On the path, the free camera's pose is kept but not shown.
    if (onPath_) return scene_.camera.frameView(frame_, scene_.timeline.fixedCameraAfter);
    return camera_.view();
}

FrameView ExploreSession::view() const { return viewOfFrame(scene_, frame_, viewMatrix()); }

}  // namespace glyph
