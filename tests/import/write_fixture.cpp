// Writes the tests' glTF fixture (two cubes and a camera flying between
// them) to the path given, for the documentation's example pictures; with
// --landscape, the 200,000-triangle model the importer is timed on; with
// --formats, the boxes scene as glTF, GLB, COLLADA, FBX (with a still
// camera) and OBJ (without) into a folder, for trying the importer by hand.
#include <cstdio>
#include <filesystem>
#include <string>

#include "model_fixtures.h"
#include "scene_fixtures.h"

namespace {

void writeFormats(const std::filesystem::path& folder) {
    using namespace import::testing;
    std::filesystem::create_directories(folder);
    Scene scene;
    scene.boxes = {{"Target", {0, 1, 0}, 1.0, {1.0, 0.55, 0.0}},
                   {"Left", {-3.5, 1, 0}, 1.0, {1.0, 0.0, 0.0}},
                   {"Right", {3.5, 1, 0}, 1.0, {0.0, 1.0, 0.0}},
                   {"Above", {0, 4.5, 0}, 1.0, {0.0, 0.0, 1.0}}};
    const std::vector<ChainNode> chain = {{"Eye", Vec{0, 2.5, 10}, yawPitchRoll(0.0, -0.15, 0.0), {}, {}, {}, {}}};
    const Pose pose = chainPose(chain, 0.0);
    writeGltf(folder / "scene.gltf", scene, chain, false);
    writeGltf(folder / "scene.glb", scene, chain, true);
    writeCollada(folder / "scene.dae", scene, pose);
    writeFbx(folder / "scene.fbx", scene, pose);
    writeObj(folder / "scene.obj", scene);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--landscape") {
        import::testing::writeLandscapeGltf(argv[2]);
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--formats") {
        writeFormats(argv[2]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--landscape | --formats] OUTPUT\n", argv[0]);
        return 2;
    }
    import::testing::writeCubesGltf(argv[1]);
    return 0;
}
