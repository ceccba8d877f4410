// The scene script text: palette, meshes in order with the camera block after
// the camera's empty mesh, every line ended by CR LF. The end byte is not
// part of the file; the build appends it.
#pragma once

#include <string>
#include <vector>

#include "camera_keys.h"
#include "shape_mesh.h"

namespace scenegen {

using flightkit::CameraLines;
using flightkit::encodeCamera;
using flightkit::orientationError;
using flightkit::toScriptAxes;

// Lens line values in thousandths: near, far, field-of-view value.
constexpr int32_t kLensLine[3] = {50000, 2550000, 785};

std::string writeScript(const std::vector<ShapeMesh>& meshes, const CameraLines& camera);

}  // namespace scenegen
