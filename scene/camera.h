// The camera path of a scene: lens, keys (position and axis-angle rotation
// per frame), one precomputed view matrix per key and the fixed end matrix.
// It holds what the script says; the view of one frame is derived from it
// without changing it (scene/frame_view.h).
#pragma once

#include <cstdint>
#include <vector>

#include "math/matrix4.h"
#include "math/vector.h"

namespace glyph {

constexpr int32_t kMaxCameraKeys = 262144;

struct CameraKey {
    Vec3 position;
    Vec3 axis;
    float angle = 0.0f;
};

struct Camera {
    // The loader's working matrix: the "m" block's view, then, once the keys
    // are built, the last key's own rotation in script layout.
    Matrix4 view;
    Matrix4 base;
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    float fovScale = 0.0f;
    // Grown to the highest key index set; a key never set stays zero and its
    // matrix the identity, as in a table of the full capacity.
    std::vector<CameraKey> keys;
    std::vector<Matrix4> frameMatrices;
    int32_t keyCount = 0;

    void setLens(float nearDistance, float farDistance, float fov);
    void setKeyPosition(int32_t index, float x, float y, float z);
    void setKeyRotation(int32_t index, float axisX, float axisY, float axisZ, float angle);
    void buildFrameMatrices();
    // The camera-to-world matrix shown on a frame: its key's matrix, the
    // fixed matrix after frame fixedAfter (the timeline's), the loaded view
    // when there is no key.
    Matrix4 frameView(int32_t frame, int32_t fixedAfter) const;

    // Script layout (rotation rows 0-2, position in row 3, script axes) to a
    // camera-to-world matrix in the column-vector convention.
    static Matrix4 scriptToView(const Matrix4& script);
};

// The projection for a field-of-view scale, aspect and clipping distances.
Matrix4 perspective(float fov, float aspect, float nearDistance, float farDistance);

// The eye's world position under a camera-to-world matrix.
Vec4 eyePositionOf(const Matrix4& view);

}  // namespace glyph
