// One small scene written by the tests in every format the importer is
// tried on: glTF and GLB (with any node hierarchy and animation around the
// camera), COLLADA and ASCII FBX (z-up, with a still camera or none) and
// OBJ (no camera). The geometry is a grey ground and coloured boxes.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace import::testing {

using Vec = std::array<double, 3>;
using Quat = std::array<double, 4>;  // x, y, z, w

struct Box {
    std::string name;
    Vec centre;
    double half = 1.0;
    Vec rgb;  // 0 to 1
};

struct Scene {
    bool ground = true;  // a grey square at y = 0, 60 units across
    std::vector<Box> boxes;
};

// A node of the camera's hierarchy in glTF terms; the last node of a chain
// carries the camera, every node's parent is the node before it.
struct ChainNode {
    std::string name;
    std::optional<Vec> translation;
    std::optional<Quat> rotation;
    std::optional<Vec> scale;
    // Animation channels, keyed at the times given (seconds).
    std::vector<double> times;
    std::vector<Vec> translations;
    std::vector<Quat> rotations;
};

struct Pose {
    Vec position;
    Vec right, up, back;  // world axes of the camera
};

Quat yawPitchRoll(double yaw, double pitch, double roll);  // radians about y, then x, then z

// The camera's world pose at a time, composed as glTF defines.
Pose chainPose(const std::vector<ChainNode>& chain, double seconds);

// A scene in which, seen from the pose, the orange box stands straight ahead
// at distance 10, the red one to its left, the green one to its right and
// the blue one above it.
Scene sceneAround(const Pose& pose);

constexpr double kFieldOfView = 0.8;  // vertical, radians

void writeGltf(const std::filesystem::path& path, const Scene& scene, const std::vector<ChainNode>& chain, bool binary);
// A still camera at the pose or, when there is none, no camera.
void writeCollada(const std::filesystem::path& path, const Scene& scene, const std::optional<Pose>& camera);
void writeFbx(const std::filesystem::path& path, const Scene& scene, const std::optional<Pose>& camera);
void writeObj(const std::filesystem::path& path, const Scene& scene);

}  // namespace import::testing
