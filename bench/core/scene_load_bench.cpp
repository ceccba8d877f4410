// Scene loading through the checked parser: the embedded script, and a
// synthetic script the size of the full flight (about 1.3 MB: 18k vertices,
// 34k faces, 7000 camera keys), both including buildFrameMatrices.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "assets/embedded_scene.h"
#include "scene/scene_parser.h"
#include "scene/scene.h"

namespace glyph {
namespace {


// Deterministic numbers in the script's range of thousandths.
struct Numbers {
    uint32_t state = 12345;
    // Returns a value in [-range, range] from the generator's bits above the lowest eight; for
    // range 1 the remainder is taken mod 3, so 0..2 minus 1 gives -1, 0 or 1.
    int32_t next(int32_t range) {
        state = state * 1664525u + 1013904223u;
        return static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
    }
};

// Builds the script text: a colour table, the meshes with their vertices, faces and colour, and
// one camera with its keys, ended by the byte the embedded script also ends with.
std::string syntheticFlight() {
    static const char* const palette[] = {"16514816", "0",       "16777215", "16711680", "12583167", "16426844", "2031360",
                                          "2918577653", "65535", "4653311",  "9271295",  "12614143", "16728239"};
    Numbers numbers;
    // The count on the first line matches the thirteen palette entries that follow, and each
    // mesh's "mr" index (mesh % 13) stays within them.
    std::string script = "mc 13\r\n";
    for (const char* word : palette) script += std::string("d ") + word + "\r\n";
    // 340 meshes of 54 vertices and 100 faces give the 18,360 vertices and 34,000 faces named at
    // the top.
    const int meshes = 340, vertices = 54, faces = 100;
    for (int mesh = 0; mesh < meshes; ++mesh) {
        script += "n Mesh" + std::to_string(mesh) + "\r\nvc " + std::to_string(vertices) + "\r\nic " +
                  std::to_string(faces) + "\r\n";
        for (int v = 0; v < vertices; ++v) {
            script += "v " + std::to_string(numbers.next(9000000)) + " " + std::to_string(numbers.next(300000)) + " " +
                      std::to_string(numbers.next(300000)) + "\r\n";
        }
        // Every index is taken modulo the vertex count, so each face refers to one of the mesh's
        // 54 vertices.
        for (int f = 0; f < faces; ++f) {
            script += "i " + std::to_string(f % vertices) + " " + std::to_string((f + 1) % vertices) + " " +
                      std::to_string((f * 7 + 2) % vertices) + "\r\n";
        }
        script += "mr " + std::to_string(mesh % 13) + "\r\n";
        // The camera block comes after mesh 337, so two more meshes follow it in the script.
        if (mesh == meshes - 3) {
            script += "n Camera01\r\nm -667 744 12\r\nm  -342 -321 883\r\nm  660 586 469\r\nm  8448517 -101 268200\r\n"
                      "c 50000 2550000 785\r\n";
            // The position keys step x down by 1000 from the camera's starting x; there are 7000
            // of them and 6999 rotation keys.
            for (int key = 0; key < 7000; ++key) {
                script += "cp " + std::to_string(8448517 - key * 1000) + " " + std::to_string(numbers.next(5000)) + " " +
                          std::to_string(268200 + numbers.next(5000)) + "\r\n";
            }
            for (int key = 0; key < 6999; ++key) {
                script += "cr " + std::to_string(numbers.next(1000)) + " " + std::to_string(numbers.next(1000)) + " " +
                          std::to_string(numbers.next(1000)) + " " + std::to_string(numbers.next(15) + 15) + "\r\n";
            }
        }
    }
    script += '\xFF';
    return script;
}

const std::string& flight() {
    // Built once on first use, so making the 1.3 MB text never falls inside a timed iteration.
    static const std::string script = syntheticFlight();
    return script;
}

// Parses into a fresh scene; the scene's release is kept off the clock.
void loadOnce(benchmark::State& state, const uint8_t* script, size_t size) {
    auto scene = std::make_unique<Scene>();
    if (auto refusal = parseScene(script, size, "flight", *scene)) state.SkipWithError(refusal->c_str());
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
}

void BM_LoadEmbeddedScene(benchmark::State& state) {
    for (auto _ : state) loadOnce(state, embeddedScene, embeddedSceneSize);
    // Bytes per second are counted over the script's full size, end byte included.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(embeddedSceneSize));
}
BENCHMARK(BM_LoadEmbeddedScene)->Unit(benchmark::kMillisecond);

void BM_LoadSyntheticFlight(benchmark::State& state) {
    const std::string& script = flight();
    for (auto _ : state) loadOnce(state, reinterpret_cast<const uint8_t*>(script.data()), script.size());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(script.size()));
    state.counters["script_bytes"] = static_cast<double>(script.size());
}
BENCHMARK(BM_LoadSyntheticFlight)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyph
