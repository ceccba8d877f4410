// What the importer takes from a model file, in the file's own units and
// axes (y up): triangles placed by their node transforms, one colour per
// material, and the camera sampled at 25 frames per second.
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

struct SourceCamera {
    bool present = false;
    std::string name;
    std::vector<KeyPose> keys;  // one per frame at 25 frames per second
    double verticalFov = 0.0;   // full angle, radians
    double nearDistance = 0.0;
    double farDistance = 0.0;   // 0 when the file gives none
};

struct SourceModel {
    std::vector<SourceMesh> meshes;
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
