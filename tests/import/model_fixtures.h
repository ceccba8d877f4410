// Model files the importer's tests write for themselves: a glTF scene with a
// red and a green cube and a camera that flies between them and turns round,
// the same as binary glTF, and an OBJ with its MTL.
#pragma once

#include <filesystem>
#include <string>

namespace import::testing {

// The camera starts at z = 10 looking down -z, passes between the red cube
// (x = -3) and the green cube (x = +3) and ends at z = -10 having turned half
// round about y, so the red cube starts on the left of the picture and ends
// on the right. Two seconds: 51 frames.
std::string cubesGltf();
void writeCubesGltf(const std::filesystem::path& path);
void writeCubesGlb(const std::filesystem::path& path);
// The same cubes without a camera: an OBJ and the MTL beside it.
void writeCubesObj(const std::filesystem::path& objPath);

// A rolling landscape of about 200,000 triangles under a camera circling it
// for 60 seconds, for timing the importer.
void writeLandscapeGltf(const std::filesystem::path& path);

// The camera's pose at a time, as the fixture animates it: position and yaw
// (0 looks down -z, growing toward -x), in the file's y-up axes.
struct FixturePose {
    double x, y, z, yaw;
};
FixturePose fixtureCameraAt(double seconds);

constexpr double kFixtureSeconds = 2.0;

}  // namespace import::testing
