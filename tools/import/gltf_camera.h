// A glTF camera's pose read from the file's own JSON and buffers, without
// Assimp: the reference the view check holds the written flight against,
// so that a mistake in the path that made the camera keys cannot also
// hide in the check.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry.h"

namespace import {

struct GltfCameraPath {
    std::vector<flightkit::KeyPose> poses;  // frames 0, 1, ... at 25 per second
    double verticalFov = 0.0;
    bool cubicSpline = false;  // an animation channel of the camera's chain interpolates by cubic spline
};

// The poses of the camera on the node named nodeName (or, when no node has
// that name, the one node that carries a camera) for the given number of
// frames, composed as glTF defines: the node's matrix or its translation,
// rotation and scale, each part replaced by its animation channel where the
// first animation touching the camera's chain has one, parents applied
// outward; the camera looks down its node's -Z with +Y up.
// The reason the file gives no such camera, or nothing.
std::optional<std::string> readGltfCamera(const std::string& path, const std::string& nodeName, int32_t frames,
                                          GltfCameraPath& out);

}  // namespace import
