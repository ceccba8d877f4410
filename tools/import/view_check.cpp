// A point counts on a frame when it lies inside the picture of at least one
// of the two cameras and beyond the player's near distance for both; a point
// inside one picture and behind the other camera is an infinite error, and
// so is a position that is not a number.
#include "view_check.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "scene/frame_view.h"
#include "scene/scene.h"
#include "tools/render/progress_line.h"

namespace import {

namespace {

struct Projected {
    double x = 0.0, y = 0.0;  // picture pixels
    double depth = 0.0;       // along the view
    bool inside = false;
};

Projected place(double ndcX, double ndcY, double depth, double nearDistance) {
    Projected p;
    p.depth = depth;
    p.x = (ndcX + 1.0) * kPictureWidth / 2.0;
    p.y = (1.0 - ndcY) * kPictureHeight / 2.0;
    p.inside = depth > nearDistance && std::abs(ndcX) <= 1.0 && std::abs(ndcY) <= 1.0;
    return p;
}

}  // namespace

ViewError compareViews(const std::vector<flightkit::KeyPose>& sources, double verticalFov,
                       const std::vector<flightkit::Point>& sourcePoints, const glyph::Scene& scene,
                       const std::vector<flightkit::Point>& scenePoints, double scale,
                       glyph::tools::ProgressLine& progress) {
    ViewError error;
    const double spread = std::tan(verticalFov / 2.0);
    const size_t count = std::min(sourcePoints.size(), scenePoints.size());
    for (size_t frame = 0; frame < sources.size(); ++frame) {
        const flightkit::KeyPose& source = sources[frame];
        const glyph::FrameView view = glyph::viewOfFrame(scene, static_cast<int32_t>(frame));
        const glyph::Matrix4& m = view.worldToClip;
        const double sceneNear = view.nearPlane;
        for (size_t i = 0; i < count; ++i) {
            const flightkit::Point d = sourcePoints[i] - source.position;
            const double depth = -flightkit::dotProduct(d, source.basis.back);
            const Projected a =
                place(flightkit::dotProduct(d, source.basis.right) / (depth * spread),
                      flightkit::dotProduct(d, source.basis.up) / (depth * spread), depth * scale, sceneNear);
            const flightkit::Point& q = scenePoints[i];
            double clip[4];
            for (int r = 0; r < 4; ++r)
                clip[r] = static_cast<double>(m[r][0]) * q.x + static_cast<double>(m[r][1]) * q.y +
                          static_cast<double>(m[r][2]) * q.z + static_cast<double>(m[r][3]);
            const Projected b = place(clip[0] / clip[3], clip[1] / clip[3], clip[3], sceneNear);
            if (!a.inside && !b.inside) continue;
            double pixels;
            if (a.depth <= sceneNear || b.depth <= sceneNear) {
                if (a.depth > 0.0 && b.depth > 0.0) continue;  // both in front: only the near distance differs
                pixels = std::numeric_limits<double>::infinity();
            } else {
                pixels = std::hypot(a.x - b.x, a.y - b.y);
                if (!(pixels >= 0.0)) pixels = std::numeric_limits<double>::infinity();  // not a number
            }
            ++error.measured;
            if (error.frame < 0 || pixels > error.pixels) {
                error.pixels = pixels;
                error.frame = static_cast<int32_t>(frame);
            }
        }
        progress.update(static_cast<int64_t>(frame) + 1);
    }
    progress.finish();
    return error;
}

}  // namespace import
