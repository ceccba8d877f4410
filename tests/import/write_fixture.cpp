// Writes the tests' glTF fixture (two cubes and a camera flying between
// them) to the path given, for the documentation's example pictures.
#include <cstdio>

#include "model_fixtures.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.gltf\n", argv[0]);
        return 2;
    }
    import::testing::writeCubesGltf(argv[1]);
    return 0;
}
