// The scene's content: ground, title, city, gate, lights, the low run's
// pillars, blocks and words, laid out around the designed flight so that
// every object keeps its distance from the camera, and named and coloured as
// the player's scene expects (palette use per entry, names, mesh order).
#pragma once

#include <cstdint>
#include <vector>

#include "flight_clearance.h"
#include "shape_mesh.h"

namespace scenegen {

constexpr int32_t kPaletteSize = 13;
constexpr int32_t kGlowMaterial = 7;
constexpr int32_t kMeshCount = 345;
constexpr const char* kCameraMeshName = "Camera01";

// The palette words, in script order.
extern const uint32_t kPalette[kPaletteSize];
// How many meshes use each palette entry.
extern const int32_t kPaletteUse[kPaletteSize];

// The meshes in script order; the camera block follows kCameraMeshName.
std::vector<ShapeMesh> buildWorld(const FlightPath& path, const Clearance& clearance);

}  // namespace scenegen
