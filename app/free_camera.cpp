/*
 * Flies a camera by heading and pitch inside a box around the scene. cameraBoxOf builds that box
 * from the mesh vertices and the camera path's positions. turn and move only add to pending
 * amounts. advance, called once per step, applies half of each pending amount, or all of it once
 * small, so repeated presses blend into one glide. keepInBox clamps the position after every
 * change. placeAt reads heading and pitch from a camera-to-world matrix, and view builds such a
 * matrix back with a level right axis.
 */
#include "app/free_camera.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "scene/scene.h"

namespace glyph {

namespace {

// A script writes coordinates in thousandths as 32-bit numbers; a margin
// below that keeps the recorded keys writable.
constexpr double kScriptReach = 2000000.0;
// This floor keeps a tiny move step from being halved for many frames before it settles.
constexpr double kSettled = 1e-9;

// A point with any non-finite coordinate is skipped. The first accepted point sets both corners.
void grow(CameraBox& box, bool& empty, double x, double y, double z) {
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(p[i])) return;
    }
    for (int i = 0; i < 3; ++i) {
        box.low[i] = empty ? p[i] : std::min(box.low[i], p[i]);
        box.high[i] = empty ? p[i] : std::max(box.high[i], p[i]);
    }
    empty = false;
}

}  // namespace

CameraBox cameraBoxOf(const Scene& scene) {
    CameraBox box;
    bool empty = true;
    for (const Mesh& mesh : scene.meshes)
        for (const Vec3& v : mesh.vertices) grow(box, empty, v.x, v.y, v.z);
    // The fourth column of each frame matrix is the camera's position.
    for (const Matrix4& m : scene.camera.frameMatrices) grow(box, empty, m[0][3], m[1][3], m[2][3]);
    // Frame 0 is taken with fixedCameraAfter, so a scene whose camera stands still still adds its
    // position.
    const Matrix4 still = scene.camera.frameView(0, scene.timeline.fixedCameraAfter);
    grow(box, empty, still[0][3], still[1][3], still[2][3]);
    double diagonal = 0.0;
    for (int i = 0; i < 3; ++i) diagonal += (box.high[i] - box.low[i]) * (box.high[i] - box.low[i]);
    // The margin is half the diagonal, and at least 1. If every point is at one spot, the diagonal
    // is 0 and the box reaches 1 each way.
    const double margin = std::max(std::sqrt(diagonal) / 2.0, 1.0);
    for (int i = 0; i < 3; ++i) {
        box.low[i] = std::max(box.low[i] - margin, -kScriptReach);
        box.high[i] = std::min(box.high[i] + margin, kScriptReach);
    }
    return box;
}

FreeCamera::FreeCamera(const CameraBox& box) : box_(box) {
    double diagonal = 0.0;
    for (int i = 0; i < 3; ++i) diagonal += (box.high[i] - box.low[i]) * (box.high[i] - box.low[i]);
    // The base step is 1/400 of the box diagonal, so a diagonal of 400 gives a step of 1, with a
    // floor of 1e-3.
    baseStep_ = std::max(std::sqrt(diagonal) / 400.0, 1e-3);
    // The camera stands at the box centre until placeAt moves it.
    for (int i = 0; i < 3; ++i) position_[i] = (box.low[i] + box.high[i]) / 2.0;
}

void FreeCamera::placeAt(const Matrix4& view) {
    position_[0] = view[0][3];
    position_[1] = view[1][3];
    position_[2] = view[2][3];
    // The camera looks down the negative third column. Forward (0,0,-1) gives heading atan2(0,1) =
    // 0, which matches what view() builds for heading 0.
    const double fx = -static_cast<double>(view[0][2]);
    const double fy = -static_cast<double>(view[1][2]);
    const double fz = -static_cast<double>(view[2][2]);
    const double length = std::sqrt(fx * fx + fy * fy + fz * fz);
    // A zero or non-finite column leaves the camera level, at heading 0.
    if (length > 0.0 && std::isfinite(length)) {
        pitch_ = std::clamp(std::asin(std::clamp(fy / length, -1.0, 1.0)), -kMaxPitch, kMaxPitch);
        heading_ = std::atan2(-fx, -fz);
    } else {
        pitch_ = 0.0;
        heading_ = 0.0;
    }
    // Pending amounts are cleared, so a glide started before the placement does not carry on from
    // the new spot.
    pendingTurn_[0] = pendingTurn_[1] = 0.0;
    pendingMove_[0] = pendingMove_[1] = pendingMove_[2] = 0.0;
    keepInBox();
}

void FreeCamera::turn(double left, double up) {
    pendingTurn_[0] += left * kTurnStep;
    pendingTurn_[1] += up * kTurnStep;
}

// The step length is fixed when the key is pressed, so a later speed change leaves pending moves
// as they are.
void FreeCamera::move(double forward, double right, double up) {
    const double step = stepLength();
    pendingMove_[0] += forward * step;
    pendingMove_[1] += right * step;
    pendingMove_[2] += up * step;
}

// The speed level stays within plus or minus kSpeedLevels, and each level multiplies the step by
// kSpeedFactor.
void FreeCamera::faster() { speedLevel_ = std::min(speedLevel_ + 1, kSpeedLevels); }
void FreeCamera::slower() { speedLevel_ = std::max(speedLevel_ - 1, -kSpeedLevels); }

double FreeCamera::stepLength() const { return baseStep_ * std::pow(kSpeedFactor, speedLevel_); }

bool FreeCamera::isSettling() const {
    for (const double t : pendingTurn_)
        if (t != 0.0) return true;
    for (const double m : pendingMove_)
        if (m != 0.0) return true;
    return false;
}

bool FreeCamera::advance() {
    if (!isSettling()) return false;
    // Half now: a held key's repeats blend into one smooth glide, and a
    // single press still ends within a few frames.
    auto share = [](double& pending, double small) {
        // For example, 8 pending with a small limit of 0.5 is applied as 4, 2, 1, 0.5, then 0.5,
        // and ends at zero after five steps.
        const double part = std::abs(pending) <= small ? pending : pending / 2.0;
        pending -= part;
        return part;
    };
    const double turnSmall = kTurnStep / 64.0;
    const double moveSmall = std::max(stepLength() / 64.0, kSettled);
    // remainder keeps the heading within minus pi to pi.
    heading_ = std::remainder(heading_ + share(pendingTurn_[0], turnSmall), 2.0 * std::numbers::pi);
    // A share that would take the pitch past kMaxPitch is used up without effect.
    pitch_ = std::clamp(pitch_ + share(pendingTurn_[1], turnSmall), -kMaxPitch, kMaxPitch);
    const double forward = share(pendingMove_[0], moveSmall);
    const double right = share(pendingMove_[1], moveSmall);
    const double up = share(pendingMove_[2], moveSmall);
    // Forward goes where the camera looks, sideways stays level, up is the
    // world's up.
    const double sh = std::sin(heading_), ch = std::cos(heading_);
    const double sp = std::sin(pitch_), cp = std::cos(pitch_);
    // Forward includes the pitch, right is level as (ch, 0, -sh), and up adds straight to y.
    position_[0] += forward * (-sh * cp) + right * ch;
    position_[1] += forward * sp + up;
    position_[2] += forward * (-ch * cp) + right * (-sh);
    keepInBox();
    return true;
}

void FreeCamera::keepInBox() {
    for (int i = 0; i < 3; ++i) {
        // A non-finite coordinate returns to the box centre before the clamp.
        if (!std::isfinite(position_[i])) position_[i] = (box_.low[i] + box_.high[i]) / 2.0;
        position_[i] = std::clamp(position_[i], box_.low[i], box_.high[i]);
    }
}

Matrix4 FreeCamera::view() const {
    const double sh = std::sin(heading_), ch = std::cos(heading_);
    const double sp = std::sin(pitch_), cp = std::cos(pitch_);
    const double forward[3] = {-sh * cp, sp, -ch * cp};
    const double right[3] = {ch, 0.0, -sh};
    // up = right x forward
    const double up[3] = {right[1] * forward[2] - right[2] * forward[1], right[2] * forward[0] - right[0] * forward[2],
                          right[0] * forward[1] - right[1] * forward[0]};
    Matrix4 m;
    for (int row = 0; row < 3; ++row) {
        m[row][0] = static_cast<float>(right[row]);
        m[row][1] = static_cast<float>(up[row]);
        // The third column is minus forward, which is what placeAt reads back.
        m[row][2] = static_cast<float>(-forward[row]);
        m[row][3] = static_cast<float>(position_[row]);
    }
    return m;
}

}  // namespace glyph
