// A city on rolling ground of any size up to tens of millions of triangles,
// for measuring the renderer on large scenes: the same square of land at a
// finer grid the more triangles are asked for, cut into square tiles of one
// ground mesh and one building mesh each, under a camera that circles the
// city above its roofs. Everything follows from the triangle count and the
// seed; the scene is made afresh whenever it is needed, never kept as data.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace glyph {
struct Scene;
}

namespace bigscene {

struct Settings {
    int64_t triangles = 1000000;
    uint64_t seed = 1;
};

// The fewest and most triangles asked for.
constexpr int64_t kLeastTriangles = 1000;
constexpr int64_t kMostTriangles = 30000000;

// Reads "COUNT" or "COUNT:SEED" (the count may end in k or M); a message
// when it is not one.
std::optional<std::string> parseSettings(const std::string& text, Settings& settings);

// One mesh as the script writes it: vertices in thousandths of world units
// (y up), faces as indices into them, and a palette entry.
struct MeshLines {
    std::string name;
    std::vector<int32_t> vertices;  // x, y, z per vertex
    std::vector<int32_t> faces;     // a, b, c per face
    int32_t material = 0;
};

class CityScene {
public:
    explicit CityScene(const Settings& settings);

    // Palette, camera and timeline lines, ended by CR LF; the meshes follow.
    const std::string& header() const { return header_; }
    int32_t meshCount() const { return tiles_ * tiles_ * 2; }
    // Mesh k (0 to meshCount() - 1); a mesh may be empty.
    void mesh(int32_t k, MeshLines& out) const;
    int32_t frames() const { return frames_; }

private:
    double groundHeight(double x, double z) const;
    double buildingHeight(double x, double z) const;

    Settings settings_;
    int32_t tiles_ = 1;    // tiles across and down
    int32_t cells_ = 1;    // grid cells across a tile
    int32_t frames_ = 750;
    std::vector<double> lattice_;   // the ground's value noise
    std::vector<double> blocks_;    // each block's building height, 0 for none
    std::string header_;
};

// The whole script (without the end byte) to a stream. Past about eight
// million triangles it is longer than a scene file may be; the benches take
// the scene straight from the generator instead.
void writeScript(const CityScene& city, std::ostream& out);

// The scene as the player would load the written script, built without the
// text of its meshes. A message if the header is refused.
std::optional<std::string> buildScene(const CityScene& city, glyph::Scene& scene);

// The meshes as one Wavefront OBJ model (y up), in units,
// each tile's two meshes as objects of their own: the importer's measure.
void writeObj(const CityScene& city, std::ostream& out);

// The same as a binary glTF file: one mesh of every triangle (32-bit indices).
void writeGlb(const CityScene& city, std::ostream& out);

}  // namespace bigscene
