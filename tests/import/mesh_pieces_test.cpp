// Large meshes cut into compact pieces: every face in exactly one piece, in
// the mesh's order within it, pieces of a bounded size covering small parts
// of the mesh; and the pieces draw the picture the whole mesh draws, as long
// as every piece lies inside the far distance's spheres and no two faces of
// different pieces meet a sample point at exactly the same depth (here: a
// wavy sheet seen from the front, whose faces only meet at shared edges).
#include "mesh_pieces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "raster/frame_renderer.h"
#include "raster/raster_target.h"
#include "scene/scene.h"

namespace import {
namespace {

// A sheet of cells x cells squares on the x-y plane at z = -depth, gently
// waved in z, its faces in a shuffled order.
struct Sheet {
    std::vector<flightkit::Point> vertices;
    std::vector<std::array<uint32_t, 3>> faces;
};

Sheet sheet(int32_t cells, double side, double depth, uint32_t seed) {
    Sheet s;
    for (int32_t j = 0; j <= cells; ++j)
        for (int32_t i = 0; i <= cells; ++i) {
            const double x = (i / static_cast<double>(cells) - 0.5) * side;
            const double y = (j / static_cast<double>(cells) - 0.5) * side;
            s.vertices.push_back({x, y, -depth + 0.05 * side * std::sin(x * 7.0 / side) * std::cos(y * 5.0 / side)});
        }
    const auto at = [cells](int32_t i, int32_t j) { return static_cast<uint32_t>(j * (cells + 1) + i); };
    for (int32_t j = 0; j < cells; ++j)
        for (int32_t i = 0; i < cells; ++i) {
            s.faces.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
            s.faces.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    std::shuffle(s.faces.begin(), s.faces.end(), std::mt19937(seed));
    return s;
}

TEST(MeshPieces, EveryFaceOnceInOrderInCompactPieces) {
    const Sheet s = sheet(200, 100.0, 50.0, 7);
    const auto pieces = meshPieces(s.vertices, s.faces);
    std::vector<int> seen(s.faces.size(), 0);
    for (const auto& piece : pieces) {
        EXPECT_LE(piece.size(), kPieceFaces);
        EXPECT_GE(piece.size(), kPieceFaces / 2);
        EXPECT_TRUE(std::is_sorted(piece.begin(), piece.end()));
        double low[2] = {1e9, 1e9}, high[2] = {-1e9, -1e9};
        for (const uint32_t f : piece) {
            seen[f] += 1;
            for (const uint32_t v : s.faces[f]) {
                low[0] = std::min(low[0], s.vertices[v].x), high[0] = std::max(high[0], s.vertices[v].x);
                low[1] = std::min(low[1], s.vertices[v].y), high[1] = std::max(high[1], s.vertices[v].y);
            }
        }
        // A piece covers about its share of the sheet, not a scatter across it.
        const double area = (high[0] - low[0]) * (high[1] - low[1]);
        EXPECT_LT(area, 100.0 * 100.0 * 2.5 / static_cast<double>(pieces.size()));
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int n) { return n == 1; }));
}

TEST(MeshPieces, SmallMeshIsOnePieceInItsOrder) {
    const Sheet s = sheet(90, 10.0, 5.0, 3);  // 16,200 faces
    const auto pieces = meshPieces(s.vertices, s.faces);
    ASSERT_EQ(pieces.size(), 1u);
    ASSERT_EQ(pieces[0].size(), s.faces.size());
    for (size_t f = 0; f < s.faces.size(); ++f) ASSERT_EQ(pieces[0][f], f);
}

void addMesh(glyph::Scene& scene, const Sheet& s, const std::vector<uint32_t>& faces) {
    glyph::Mesh* mesh = scene.newMesh();
    std::vector<int32_t> local(s.vertices.size(), -1);
    std::vector<glyph::Face> written;
    for (const uint32_t f : faces) {
        int32_t corner[3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t v = s.faces[f][static_cast<size_t>(c)];
            if (local[v] < 0) {
                local[v] = mesh->vertexCount();
                mesh->vertices.push_back({static_cast<float>(s.vertices[v].x), static_cast<float>(s.vertices[v].y),
                                          static_cast<float>(s.vertices[v].z)});
            }
            corner[c] = local[v];
        }
        mesh->faces.push_back({corner[0], corner[1], corner[2]});
    }
    mesh->color = 0x00C08040u;
    mesh->finalize();
}

TEST(MeshPieces, PiecesDrawTheWholeMeshsPicture) {
    for (const double depth : {30.0, 60.0}) {
        const Sheet s = sheet(150, 100.0, depth, 11);
        auto render = [&](bool cut) {
            glyph::Scene scene;
            scene.camera.fovScale = 1.0f;
            scene.camera.nearPlane = 1.0f;
            scene.camera.farPlane = 1000.0f;
            scene.timeline.frameLimit = 1;
            if (cut) {
                for (const auto& piece : meshPieces(s.vertices, s.faces)) addMesh(scene, s, piece);
            } else {
                std::vector<uint32_t> all(s.faces.size());
                for (size_t f = 0; f < all.size(); ++f) all[f] = static_cast<uint32_t>(f);
                addMesh(scene, s, all);
            }
            auto target = std::make_unique<glyph::RasterTarget>();
            target->allocate(4);
            target->clear();
            glyph::renderFrame(*target, scene, 0);
            return std::vector<glyph::PackedColor>(target->colorBuffer(),
                                                   target->colorBuffer() + target->width * target->height);
        };
        const auto whole = render(false);
        EXPECT_GT(std::count_if(whole.begin(), whole.end(), [](glyph::PackedColor p) { return p != glyph::kClearColor; }),
                  10000);
        EXPECT_EQ(render(true), whole) << "depth " << depth;
    }
}

}  // namespace
}  // namespace import
