// Whether a triangle list is a closed surface with all faces turned the same
// way, and which way: the tests the generator's meshes must pass.
#pragma once

#include <vector>

#include "shape_mesh.h"

namespace scenegen {

// Every directed edge occurs once and its reverse once.
bool isClosedSurface(const std::vector<Triangle>& faces);

// Positive when the faces run counter-clockwise seen from outside.
double signedVolume(const std::vector<Point>& vertices, const std::vector<Triangle>& faces);

}  // namespace scenegen
