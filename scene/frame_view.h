// The camera of one frame, made from the scene and the frame number alone:
// the frame's view matrix, clipping distances, projection and the combined
// world-to-clip matrix. Rendering frame 100 after frame 3000 sees the same
// values as rendering it first.
#pragma once

#include <cstdint>

#include "math/matrix4.h"
#include "math/vector.h"

namespace glyph {

struct Scene;

struct FrameView {
    Matrix4 view;  // camera to world
    Matrix4 projection;
    Matrix4 worldToClip;  // projection x inverse(view)
    float nearPlane = 0.0f;
    float farPlane = 0.0f;
    Vec4 eye;
};

FrameView viewOfFrame(const Scene& scene, int32_t frameNumber);
// Frame n's clipping distances and projection seen from another camera
// (a camera-to-world matrix): what the explore mode shows off the path.
FrameView viewOfFrame(const Scene& scene, int32_t frameNumber, const Matrix4& view);

}  // namespace glyph
