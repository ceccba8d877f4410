// The camera's operations: lens and key setters, the once-per-load build of
// one view matrix per key (rotations chained key after key), the per-frame
// matrix and the projection.
#include "scene/camera.h"

#include <cstddef>

namespace glyph {

namespace {

float f32(double v) { return static_cast<float>(v); }

bool isKeyIndex(int32_t index) { return index >= 0 && index < kMaxCameraKeys; }

void growTo(std::vector<CameraKey>& keys, int32_t index) {
    if (static_cast<size_t>(index) >= keys.size()) keys.resize(static_cast<size_t>(index) + 1);
}

// Script layout keeps the key's position in row 3.
void setScriptPosition(Matrix4& matrix, const Vec3& position) {
    matrix[3][0] = position.x;
    matrix[3][1] = position.y;
    matrix[3][2] = position.z;
}

}  // namespace

void Camera::setLens(float nearDistance, float farDistance, float fov) {
    nearPlane = nearDistance;
    farPlane = farDistance;
    fovScale = f32(static_cast<double>(fov) * 0.5);
}

// keyCount is one more than the highest index either setter has seen.
// Indices outside the table's capacity are dropped.
void Camera::setKeyPosition(int32_t index, float x, float y, float z) {
    if (!isKeyIndex(index)) return;
    growTo(keys, index);
    keys[static_cast<size_t>(index)].position = Vec3{x, y, z};
    if (index > keyCount - 1) keyCount = index + 1;
}

void Camera::setKeyRotation(int32_t index, float axisX, float axisY, float axisZ, float angle) {
    if (!isKeyIndex(index)) return;
    growTo(keys, index);
    if (index > keyCount - 1) keyCount = index + 1;
    keys[static_cast<size_t>(index)].axis = Vec3{axisX, axisY, axisZ};
    keys[static_cast<size_t>(index)].angle = angle;
}

void Camera::buildFrameMatrices() {
    base = view;
    const int32_t count = keyCount;
    frameMatrices.assign(static_cast<size_t>(count), Matrix4());

    // Each key's own rotation and position, in script layout; view is the
    // working matrix, as the state after the build shows.
    for (int32_t i = 0; i < count; ++i) {
        const CameraKey& key = keys[i];
        view.identity();
        const Vec4 axis = normalize(Vec4(key.axis.x, key.axis.y, key.axis.z, 0.0f));
        axisAngleRotation(axis.x, axis.y, axis.z, key.angle, view);
        setScriptPosition(view, key.position);
        frameMatrices[i] = view;
    }

    // Every key turns on top of all earlier ones; positions stay absolute.
    for (int32_t i = 1; i < count; ++i) {
        Matrix4 previous = frameMatrices[i - 1];
        setScriptPosition(previous, Vec3{});
        Matrix4 own = frameMatrices[i];
        setScriptPosition(own, Vec3{});
        Matrix4 chained = multiply(previous, own);
        chained[3][0] = frameMatrices[i][3][0];
        chained[3][1] = frameMatrices[i][3][1];
        chained[3][2] = frameMatrices[i][3][2];
        frameMatrices[i] = chained;
    }

    for (int32_t i = 0; i < count; ++i) frameMatrices[i] = scriptToView(frameMatrices[i]);
}

Matrix4 Camera::scriptToView(const Matrix4& s) {
    // Transpose (the position moves to column 3) and the change of axes
    // (x, y, z) -> (x, z, -y); row 1 column 0 takes -s[0][2], so the block
    // is not always a pure rotation and whoever inverts it needs the full inverse.
    return Matrix4(s[0][0], s[1][0], s[2][0], s[3][0],     //
                   -s[0][2], s[1][2], s[2][2], s[3][2],    //
                   -s[0][1], -s[1][1], -s[2][1], -s[3][1],  //
                   0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix4 Camera::frameView(int32_t frame, int32_t fixedAfter) const {
    if (keyCount == 0 || frame < 0) return view;
    if (frame > fixedAfter) return base;
    return frameMatrices[static_cast<size_t>(frame % keyCount)];
}

Matrix4 perspective(float fov, float aspect, float nearDistance, float farDistance) {
    const float h = f32(static_cast<double>(fov) * nearDistance);
    const float w = f32(static_cast<double>(h) * aspect);
    return frustum(-w, w, -h, h, nearDistance, farDistance);
}

Vec4 eyePositionOf(const Matrix4& view) { return transform(view, Vec4(0.0f, 0.0f, 0.0f, 1.0f)); }

}  // namespace glyph
