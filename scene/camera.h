// The camera: lens, key path (position and axis-angle rotation per frame),
// one precomputed view matrix per key, the fixed end matrix and the
// projection rebuilt every frame.
#pragma once

#include <cstdint>

#include "math/matrix4.h"
#include "math/vector.h"

namespace glyph {

constexpr int32_t kMaxCameraKeys = 262144;
// Frames above this show the fixed matrix of the script's "m" lines.
constexpr int32_t kLastPathFrame = 6900;

struct CameraKey {
    Vec3 position;
    Vec3 axis;
    float angle = 0.0f;
};

struct Camera {
    Matrix4 view;
    Matrix4 base;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float fovScale = 0.0f;
    CameraKey keys[kMaxCameraKeys] = {};
    Matrix4 frameMatrices[kMaxCameraKeys];
    int32_t keyCount = 0;
    Matrix4 projection;

    void setLens(float nearDistance, float farDistance, float fov);
    void setKeyPosition(int32_t index, float x, float y, float z);
    void setKeyRotation(int32_t index, float axisX, float axisY, float axisZ, float angle);
    void buildFrameMatrices();
    void selectFrame(int32_t frame);
    void setPerspective(float fov, float aspect, float nearDistance, float farDistance);
    Vec4 eyePosition() const;

    // Script layout (rotation rows 0-2, position in row 3, script axes) to a
    // camera-to-world matrix in the column-vector convention.
    static Matrix4 scriptToView(const Matrix4& script);
};

}  // namespace glyph
