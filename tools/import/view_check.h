// The written flight against the source's own camera: model points taken
// through the source camera and through the player's camera of each frame
// (its view matrix and projection from the loaded script), compared as
// positions in the player's 80 x 100 picture.
//
// The player's lens has aspect 1.0: the picture covers as much angle across
// as it does from top to bottom. The source's vertical field of view spans
// the picture's height, so the source's centre and vertical framing are
// kept and its width is cut (or widened) to the same angle as its height.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "geometry.h"

namespace glyph {
struct Scene;
namespace tools {
class ProgressLine;
}
}  // namespace glyph

namespace import {

constexpr double kPictureWidth = 80.0;
constexpr double kPictureHeight = 100.0;

struct ViewError {
    double pixels = 0.0;  // largest distance in picture pixels; infinity when a point seen
                          // by one camera lies behind the other
    int32_t frame = -1;   // where it occurs; -1 when no point was in view on any frame
    size_t measured = 0;  // point and frame pairs compared
};

// sources: the source camera's pose on each frame (model space); sourcePoints
// and scenePoints: the same points in the model's space and as the loaded
// script holds them.
ViewError compareViews(const std::vector<flightkit::KeyPose>& sources, double verticalFov,
                       const std::vector<flightkit::Point>& sourcePoints, const glyph::Scene& scene,
                       const std::vector<flightkit::Point>& scenePoints, double scale,
                       glyph::tools::ProgressLine& progress);

}  // namespace import
