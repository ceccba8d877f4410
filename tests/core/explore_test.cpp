// The explore mode without a terminal: its key bindings, the free camera's
// moves and bounds seen through the picture's projection, and the session's
// pause, seek, step and return to the path.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/explore_keys.h"
#include "app/explore_session.h"
#include "app/free_camera.h"
#include "scene/scene.h"
#include "scene/scene_file.h"
#include "tests/core/scene_script_builder.h"

namespace glyph {
namespace {

// The key is pressed unless down is FALSE, which gives the matching release; the repeat count is
// always 1, so each record stands for a single press.
KEY_EVENT_RECORD keyOf(WORD virtualKey, char character, BOOL down = TRUE) {
    KEY_EVENT_RECORD key{};
    key.bKeyDown = down;
    key.wRepeatCount = 1;
    key.wVirtualKeyCode = virtualKey;
    key.uChar.AsciiChar = character;
    return key;
}

// Wraps a pressed key in a console input record, the form session.handle takes, as against
// actionOfKey, which takes the bare key record.
INPUT_RECORD keyEvent(WORD virtualKey, char character) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent = keyOf(virtualKey, character);
    return r;
}

// Flags 0 means a press or release, MOUSE_MOVED a drag or plain move, and MOUSE_WHEELED a wheel
// turn, whose delta Windows carries in the high word of the button state.
INPUT_RECORD mouseEvent(SHORT column, SHORT row, DWORD buttons, DWORD flags) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition = COORD{column, row};
    r.Event.MouseEvent.dwButtonState = buttons;
    r.Event.MouseEvent.dwEventFlags = flags;
    return r;
}

// Rows cover each action; '+' and '=' share one code, 'S' is given as a capital, 'C' with
// character 3 stands for Ctrl+C, and 'X' and F1 check that unbound keys give None.
TEST(ExploreKeysTest, EveryBindingAsTheConsoleAndTheTerminalReportIt) {
    struct Binding {
        WORD virtualKey;
        char character;
        ExploreAction action;
    };
    // As Windows reports them (code and character) and as the terminal
    // decoder does (no code for punctuation).
    const Binding table[] = {
        {VK_SPACE, ' ', ExploreAction::Pause},      {0xDB, '[', ExploreAction::SeekBack},
        {0, ']', ExploreAction::SeekForward},       {0xBC, ',', ExploreAction::StepBack},
        {0, '.', ExploreAction::StepForward},       {VK_LEFT, 0, ExploreAction::TurnLeft},
        {VK_RIGHT, 0, ExploreAction::TurnRight},    {VK_UP, 0, ExploreAction::LookUp},
        {VK_DOWN, 0, ExploreAction::LookDown},      {'W', 'w', ExploreAction::Forward},
        {'S', 'S', ExploreAction::Back},            {'A', 'a', ExploreAction::SlideLeft},
        {'D', 'd', ExploreAction::SlideRight},      {'R', 'r', ExploreAction::Rise},
        {'F', 'f', ExploreAction::Sink},            {0xBB, '+', ExploreAction::Faster},
        {0xBB, '=', ExploreAction::Faster},         {0xBD, '-', ExploreAction::Slower},
        {VK_BACK, '\b', ExploreAction::ReturnToPath}, {0, '?', ExploreAction::Help},
        {'Q', 'q', ExploreAction::Quit},            {VK_ESCAPE, 27, ExploreAction::Quit},
        {'C', 3, ExploreAction::Quit},              {'X', 'x', ExploreAction::None},
        {VK_F1, 0, ExploreAction::None},
    };
    // Each row is checked twice, pressed and released, and the trace names a failing row by its
    // character and key code.
    for (const Binding& b : table) {
        SCOPED_TRACE(std::string(1, b.character) + " / " + std::to_string(b.virtualKey));
        EXPECT_EQ(actionOfKey(keyOf(b.virtualKey, b.character)), b.action);
        EXPECT_EQ(actionOfKey(keyOf(b.virtualKey, b.character, FALSE)), ExploreAction::None);  // a release
    }
    // The help line must fit in 80 characters.
    EXPECT_LE(std::string(exploreHelpLine()).size(), 80u);
}

// A scene of one box 100 units ahead of a still camera at the origin that
// looks along -z (the m block turns the script's axes to the world's; no keys).
std::unique_ptr<Scene> boxAhead() {
    // The box's corners span -10000 to 10000 on x and y and -110000 to -90000 on z; these counts
    // are larger than the units seenFrom projects, where the box's centre is taken as (0, 0,
    // -100).
    const std::string script = testing::sceneScript({
        "mc 1", "d 16711680", "n Box", "vc 8", "ic 2",
        "v -10000 -10000 -110000", "v 10000 -10000 -110000", "v -10000 10000 -110000", "v 10000 10000 -110000",
        "v -10000 -10000 -90000", "v 10000 -10000 -90000", "v -10000 10000 -90000", "v 10000 10000 -90000",
        "i 0 1 2", "i 1 3 2", "mr 0",
        "n Camera", "m 1000 0 0", "m 0 0 1000", "m 0 -1000 0", "m 0 0 0", "c 1000 1000000 1000",
        "tl 500 600", "to 0",
    });
    auto scene = std::make_unique<Scene>();
    // EXPECT rather than ASSERT, so a refused script is reported and the scene is still returned.
    EXPECT_EQ(parseScene(testing::bytesOf(script), script.size(), "box.txt", *scene), std::nullopt);
    return scene;
}

// Where the box's centre lands in the 80 x 100 picture, and how far away it is.
struct Seen {
    double x, y, depth;
};

Seen seenFrom(const ExploreSession& session) {
    const FrameView view = session.view();
    const Matrix4& m = view.worldToClip;
    const double p[4] = {0.0, 0.0, -100.0, 1.0};
    double clip[4];
    for (int r = 0; r < 4; ++r) clip[r] = m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] * p[3];
    return {(clip[0] / clip[3] + 1.0) * 40.0, (1.0 - clip[1] / clip[3]) * 50.0, clip[3]};
}

// Forty frames is well past the 25 within which a single step is shown to finish, so moves and
// turns are complete before anything is measured.
void settle(ExploreSession& session) {
    for (int i = 0; i < 40; ++i) session.advance();
}

TEST(ExploreSessionTest, TurningAndMovingShiftTheBoxTheWayAPersonExpects) {
    const auto scene = boxAhead();
    struct Case {
        const char* name;
        ExploreAction action;
        int presses;
        int dx, dy, ddepth;  // expected signs of the change; kAny: not looked at
    };
    // Nine can never equal a sign of -1, 0 or 1, so it marks a depth change that is not checked.
    constexpr int kAny = 9;
    const Case cases[] = {
        {"left turns the view left: the box moves right", ExploreAction::TurnLeft, 3, +1, 0, kAny},
        {"right: the box moves left", ExploreAction::TurnRight, 3, -1, 0, kAny},
        {"up looks up: the box moves down", ExploreAction::LookUp, 3, 0, +1, kAny},
        {"down: the box moves up", ExploreAction::LookDown, 3, 0, -1, kAny},
        {"forward brings it closer", ExploreAction::Forward, 5, 0, 0, -1},
        {"back takes it away", ExploreAction::Back, 5, 0, 0, +1},
        {"sideways left: it moves right", ExploreAction::SlideLeft, 5, +1, 0, 0},
        {"sideways right: it moves left", ExploreAction::SlideRight, 5, -1, 0, 0},
        {"rising: it moves down", ExploreAction::Rise, 5, 0, +1, 0},
        {"sinking: it moves up", ExploreAction::Sink, 5, 0, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session at frame 0 for each case, so no case sees another's moves.
        ExploreSession session(*scene, 0);
        const Seen before = seenFrom(session);
        EXPECT_NEAR(before.x, 40.0, 1e-3);
        EXPECT_NEAR(before.y, 50.0, 1e-3);
        for (int i = 0; i < c.presses; ++i) session.apply(c.action);
        // Any turn or move takes the session off the path at once, before it settles.
        EXPECT_FALSE(session.isOnPath());
        settle(session);
        const Seen after = seenFrom(session);
        // Changes under 1e-3 count as none, so float noise on an axis that should not move reads
        // as 0.
        auto sign = [](double d) { return std::abs(d) < 1e-3 ? 0 : (d > 0 ? 1 : -1); };
        EXPECT_EQ(sign(after.x - before.x), c.dx);
        EXPECT_EQ(sign(after.y - before.y), c.dy);
        if (c.ddepth != kAny) {
            EXPECT_EQ(sign(after.depth - before.depth), c.ddepth);
        }
    }
}

TEST(ExploreSessionTest, AStepIsSpreadOverFramesAndLandsWhereOnePressGoes) {
    const auto scene = boxAhead();
    ExploreSession session(*scene, 0);
    const double step = session.camera().stepLength();
    session.apply(ExploreAction::Forward);
    double last = session.camera().z();
    int frames = 0;
    // The cap of 100 frames stops the loop if the camera never settles.
    while (session.camera().isSettling() && frames < 100) {
        session.advance();
        EXPECT_LT(session.camera().z(), last);  // every frame moves on, none jumps back
        last = session.camera().z();
        ++frames;
    }
    EXPECT_GT(frames, 3);  // smooth: more than one frame
    EXPECT_LT(frames, 25);  // and over within a second
    // Starting at z 0 and facing -z, one forward press must land exactly one step length ahead.
    EXPECT_NEAR(session.camera().z(), -step, step * 1e-9);
    session.apply(ExploreAction::Faster);
    // Faster multiplies the step length by kSpeedFactor.
    EXPECT_NEAR(session.camera().stepLength(), step * FreeCamera::kSpeedFactor, step * 1e-9);
    // Forty Slower presses must still leave a positive step.
    for (int i = 0; i < 40; ++i) session.apply(ExploreAction::Slower);
    EXPECT_GT(session.camera().stepLength(), 0.0);
}

TEST(ExploreSessionTest, TheCameraStaysInsideTheScenesBox) {
    const auto scene = boxAhead();
    ExploreSession session(*scene, 0);
    const CameraBox box = session.camera().box();
    // The box holds the mesh and the camera, grown by half its diagonal.
    EXPECT_LT(box.low[2], -110.0);
    EXPECT_GT(box.high[2], 0.0);
    // Twenty Faster presses make the steps long enough that 2000 presses in any direction would
    // run far past the box without the bound.
    for (int i = 0; i < 20; ++i) session.apply(ExploreAction::Faster);
    const ExploreAction ways[] = {ExploreAction::Forward, ExploreAction::Back, ExploreAction::Rise,
                                  ExploreAction::Sink, ExploreAction::SlideLeft, ExploreAction::SlideRight};
    for (const ExploreAction way : ways) {
        // Each direction starts from where the last one left the camera.
        for (int i = 0; i < 2000; ++i) session.apply(way);
        settle(session);
        const FreeCamera& c = session.camera();
        const double p[3] = {c.x(), c.y(), c.z()};
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(p[axis], box.low[axis]);
            EXPECT_LE(p[axis], box.high[axis]);
        }
    }
    // Looking up or down stops short of straight up or down.
    for (int i = 0; i < 200; ++i) session.apply(ExploreAction::LookUp);
    settle(session);
    // The camera's pitch is kept at or below kMaxPitch.
    EXPECT_LE(session.camera().pitch(), FreeCamera::kMaxPitch);
}

TEST(ExploreSessionTest, PauseSeekStepAndTheEndOfTheTimeline) {
    const auto scene = boxAhead();  // frames 0 to 499
    // The session starts at frame 100 on the path and playing.
    ExploreSession session(*scene, 100);
    EXPECT_EQ(session.frame(), 100);
    session.advance();
    EXPECT_EQ(session.frame(), 101);
    // While playing, stepping is ignored.
    session.apply(ExploreAction::StepForward);  // only while paused
    EXPECT_EQ(session.frame(), 101);
    session.apply(ExploreAction::Pause);
    session.advance();
    session.advance();
    EXPECT_EQ(session.frame(), 101);
    session.apply(ExploreAction::StepForward);
    session.apply(ExploreAction::StepForward);
    // Two steps forward and one back from 101 give 102.
    session.apply(ExploreAction::StepBack);
    EXPECT_EQ(session.frame(), 102);
    // takeJump reports a pending jump once and then clears it.
    EXPECT_TRUE(session.takeJump());
    EXPECT_FALSE(session.takeJump());
    // A seek back from 102 goes below 0 and is clamped to 0; the seek forward from 0 then shows a
    // seek is 125 frames.
    session.apply(ExploreAction::SeekBack);
    EXPECT_EQ(session.frame(), 0);  // clamped at the start
    session.apply(ExploreAction::SeekForward);
    EXPECT_EQ(session.frame(), 125);
    // Ten more seeks would pass 499, so the frame is clamped at the last one.
    for (int i = 0; i < 10; ++i) session.apply(ExploreAction::SeekForward);
    EXPECT_EQ(session.frame(), 499);  // the last frame, then it holds
    session.apply(ExploreAction::Pause);
    // At the last frame an advance leaves it at 499 and the session reports itself paused.
    session.advance();
    EXPECT_EQ(session.frame(), 499);
    EXPECT_TRUE(session.isPaused());
    session.apply(ExploreAction::Help);
    EXPECT_TRUE(session.isHelpShown());
    EXPECT_FALSE(session.hasEnded());
    // Escape given as a full input event still ends the session while the help is shown.
    session.handle(keyEvent(VK_ESCAPE, 27));
    EXPECT_TRUE(session.hasEnded());
}

TEST(ExploreSessionTest, BackspaceReturnsToThePathAndTheMouseSteers) {
    const auto scene = boxAhead();
    ExploreSession session(*scene, 0);
    // The path's view matrix, kept to compare with after Backspace.
    const Matrix4 path = session.viewMatrix();
    // A drag to the right pulls the scene right: the view turns left.
    session.handle(mouseEvent(10, 10, FROM_LEFT_1ST_BUTTON_PRESSED, 0));
    session.handle(mouseEvent(16, 10, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED));
    session.handle(mouseEvent(16, 10, 0, 0));
    session.handle(mouseEvent(30, 10, 0, MOUSE_MOVED));  // moving without a button turns nothing
    settle(session);
    // The heading is the six cells dragged, times the turns per cell, times the turn step.
    EXPECT_NEAR(session.camera().heading(), 6 * ExploreSession::kTurnsPerCell * FreeCamera::kTurnStep, 1e-9);
    EXPECT_GT(seenFrom(session).x, 40.0);
    // The wheel moves forward.
    const double depth = seenFrom(session).depth;
    // A wheel delta of +120 in the high word moves the camera forward, so the box's depth drops.
    session.handle(mouseEvent(0, 0, static_cast<DWORD>(120) << 16, MOUSE_WHEELED));
    settle(session);
    EXPECT_LT(seenFrom(session).depth, depth);
    session.handle(keyEvent(VK_BACK, '\b'));
    EXPECT_TRUE(session.isOnPath());
    const Matrix4 back = session.viewMatrix();
    // After Backspace the view must equal the path's exactly, not just nearly.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(back[r][c], path[r][c]);
}

}  // namespace
}  // namespace glyph
