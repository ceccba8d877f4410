// What the importer takes from a model file, in the file's own units, turned
// so that its up axis is +y: triangles placed by their node transforms, one
// colour per material, and the camera sampled at 25 frames per second.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geometry.h"

namespace import {

using flightkit::Basis;
using flightkit::KeyPose;
using flightkit::Point;

// A mesh's colour: its material's base colour (times the mean of its vertex
// colours or of its texture), or the emissive colour for a glow.
struct SourceMesh {
    std::string name;
    std::vector<Point> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
    std::array<uint8_t, 3> rgb{};
    bool glow = false;
};

// A camera node's transform to the model's upright space on one frame, as
// Assimp's scene graph and animation give it (column-vector convention).
using NodeMatrix = std::array<double, 16>;

struct SourceCamera {
    bool present = false;
    std::string name;
    std::vector<KeyPose> keys;  // one per frame at 25 frames per second
    double verticalFov = 0.0;   // full angle, radians
    double nearDistance = 0.0;
    double farDistance = 0.0;   // 0 when the file gives none
    // The raw pose data the keys were made from: the node's transform per
    // frame and the camera's own fields in the node's space. The view check
    // rebuilds the source's view from these on its own.
    std::vector<NodeMatrix> nodeFrames;
    Point localPosition;
    Point localLook{0.0, 0.0, -1.0};
    Point localUp{0.0, 1.0, 0.0};
};

struct SourceModel {
    std::vector<SourceMesh> meshes;
    // glTF and GLB carry a camera the view check can read from the file itself.
    bool gltf = false;
    // The file's cameras, for a message when the one asked for is missing.
    std::vector<std::string> cameraNames;
    SourceCamera camera;
    // Materials whose texture was averaged into one colour, and those whose
    // texture could not be read (their base colour stands).
    std::vector<std::string> averagedTextures;
    std::vector<std::string> unreadTextures;
    size_t triangleCount = 0;
    // Every file read for the model, as device and inode: none of them may
    // be replaced by the output.
    std::vector<std::pair<uint64_t, uint64_t>> filesRead;
};

constexpr int32_t kFramesPerSecond = 25;

}  // namespace import
