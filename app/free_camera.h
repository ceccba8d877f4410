// The explore mode's camera: a position, a heading and a pitch, steered by
// steps that it spreads over the next frames so the picture moves smoothly
// at 25 frames a second whatever the key repeat rate. It collides with
// nothing and stays inside a box around the scene.
#pragma once

#include <cstdint>

#include "math/matrix4.h"

namespace glyph {

struct Scene;

struct CameraBox {
    double low[3] = {0.0, 0.0, 0.0};
    double high[3] = {0.0, 0.0, 0.0};
};

// Where the camera may go: the box around every mesh vertex and every
// camera key of the path, grown on each side by half its diagonal (so the
// whole scene can be seen from outside), and never beyond what a scene
// script can write (coordinates in thousandths fit 32 bits).
CameraBox cameraBoxOf(const Scene& scene);

class FreeCamera {
public:
    static constexpr double kTurnStep = 0.0523598776;  // 3 degrees a key press
    static constexpr double kMaxPitch = 1.5533430343;  // 89 degrees
    static constexpr double kSpeedFactor = 1.5;
    static constexpr int kSpeedLevels = 8;  // each way from the start

    FreeCamera() = default;
    // The box to stay in; a key press moves 1/400 of its diagonal.
    explicit FreeCamera(const CameraBox& box);

    // Takes the place and direction of a camera-to-world matrix (a path's
    // view): position from column 3, direction from column 2. Its roll is
    // dropped: this camera keeps its right axis level. Pending steps end.
    void placeAt(const Matrix4& view);

    // Steps, in key presses: turns in kTurnStep, moves in stepLength().
    void turn(double left, double up);
    void move(double forward, double right, double up);
    void faster();
    void slower();

    // One frame: half of what is pending is carried out, all of it once it
    // is small. True when the camera changed.
    bool advance();
    bool isSettling() const;

    Matrix4 view() const;
    double x() const { return position_[0]; }
    double y() const { return position_[1]; }
    double z() const { return position_[2]; }
    double heading() const { return heading_; }
    double pitch() const { return pitch_; }
    double stepLength() const;
    const CameraBox& box() const { return box_; }

private:
    void keepInBox();

    CameraBox box_;
    double baseStep_ = 1.0;
    int speedLevel_ = 0;
    double position_[3] = {0.0, 0.0, 0.0};
    double heading_ = 0.0;  // radians, counter-clockwise seen from above; 0 looks along -z
    double pitch_ = 0.0;    // radians, up positive
    // Still to do: turn (heading, pitch) and move (forward, right, up) in world units.
    double pendingTurn_[2] = {0.0, 0.0};
    double pendingMove_[3] = {0.0, 0.0, 0.0};
};

}  // namespace glyph
