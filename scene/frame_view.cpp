// The frame's camera: key matrix, timeline distances and projection.
#include "scene/frame_view.h"

#include "scene/scene.h"
#include "scene/timeline.h"

namespace glyph {

FrameView viewOfFrame(const Scene& scene, int32_t frameNumber) {
    // The view matrix comes from the camera's key path at this frame, given the timeline's
    // fixedCameraAfter; the overload below adds clipping and projection.
    return viewOfFrame(scene, frameNumber, scene.camera.frameView(frameNumber, scene.timeline.fixedCameraAfter));
}

FrameView viewOfFrame(const Scene& scene, int32_t frameNumber, const Matrix4& view) {
    const Camera& camera = scene.camera;
    FrameView frame;
    frame.view = view;
    const ClippingDistances distances = clippingDistancesOf(scene.timeline, frameNumber, camera.nearPlane, camera.farPlane);
    frame.nearPlane = distances.nearPlane;
    frame.farPlane = distances.farPlane;
    // The projection uses the distances clippingDistancesOf gives for this frame, with the lens's
    // nearPlane and farPlane only passed in to it.
    frame.projection = perspective(camera.fovScale, 1.0f, frame.nearPlane, frame.farPlane);
    // view maps camera to world, so its inverse brings world points into the camera before
    // projection.
    frame.worldToClip = multiply(frame.projection, frame.view.inverse());
    frame.eye = eyePositionOf(frame.view);
    return frame;
}

}  // namespace glyph
