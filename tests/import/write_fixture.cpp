// Writes the tests' glTF fixture (two cubes and a camera flying between
// them) to the path given, for the documentation's example pictures; with
// --landscape, the 200,000-triangle model the importer is timed on.
#include <cstdio>
#include <string>

#include "model_fixtures.h"

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--landscape") {
        import::testing::writeLandscapeGltf(argv[2]);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s [--landscape] OUTPUT.gltf\n", argv[0]);
        return 2;
    }
    import::testing::writeCubesGltf(argv[1]);
    return 0;
}
