// The camera side of the generator: the world-to-script axes, the distances
// at which each stretch of the flight cuts surfaces open, and the closed-loop
// keys against a real camera build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "camera_keys.h"
#include "flight_clearance.h"
#include "flight_path.h"
#include "scene/camera.h"
#include "scene/script_fields.h"

namespace scenegen {

using flightkit::CameraLines;
using flightkit::encodeCamera;
using flightkit::orientationError;
using flightkit::toScriptAxes;
namespace {

// For each yaw and pitch pair, the right, up and back axes of the designed basis become the first
// three rows of a script matrix in script axes. Converting that matrix with scriptToView must give
// back the same basis.
TEST(ScenegenCamera, ScriptRowsOfADesignedBasisComeBackAsTheSameViewWithoutRoll) {
    const double turns[][2] = {{0.0, 0.0}, {1.2, -0.3}, {-2.9, 0.5}, {3.1, -1.1}};
    for (const auto& t : turns) {
        const Basis b = basisOf(t[0], t[1]);
        const Point rows[3] = {toScriptAxes(b.right), toScriptAxes(b.up), toScriptAxes(b.back)};
        glyph::Matrix4 script;
        for (int r = 0; r < 3; ++r) {
            // Matrix4 holds floats, so the rows are narrowed here and the 1e-6 tolerance below
            // absorbs that rounding.
            script[r][0] = static_cast<float>(rows[r].x);
            script[r][1] = static_cast<float>(rows[r].y);
            script[r][2] = static_cast<float>(rows[r].z);
        }
        // The right axis stays level, so the one element the conversion
        // negates against the pattern is zero and changes nothing.
        EXPECT_EQ(script[0][2], 0.0f);
        const glyph::Matrix4 view = glyph::Camera::scriptToView(script);
        EXPECT_LT(orientationError(view, b), 1e-6) << t[0] << " " << t[1];
        // With yaw 0 the expected value is 0 for any pitch; with yaw 1.2 and pitch −0.3 it is −sin
        // 1.2 · cos 0.3 ≈ −0.890.
        EXPECT_NEAR(view[0][2], -std::sin(t[0]) * std::cos(t[1]), 1e-6);  // back = -forward
    }
}

TEST(ScenegenCamera, EffectiveNearFollowsTheClippingSchedule) {
    const std::vector<double> nearByFrame = effectiveNearByFrame();
    const struct {
        int32_t frame;
        double distance;
    } cases[] = {{0, 146.154}, {1, 131.818}, {510, 131.818}, {511, 146.078}, {2510, 146.078}, {2511, 147.802},
                 {4011, 44.862}, {6011, 44.905}, {6900, 44.905}, {6901, 70.238}, {7199, 70.238}};
    for (const auto& c : cases) EXPECT_NEAR(nearByFrame[static_cast<size_t>(c.frame)], c.distance, 0.001) << c.frame;
}

// Encodes the designed key poses into integer lines, one position per key and one rotation per
// step between keys, hence kKeyCount − 1 rotations. It then feeds those integers through
// fromThousandths into a real camera.
TEST(ScenegenCamera, KeysRebuiltByTheCameraReachTheEncodersChainAndTheDesign) {
    const FlightPath path;
    const CameraLines lines = encodeCamera(path.keyPoses());
    ASSERT_EQ(lines.positions.size(), static_cast<size_t>(kKeyCount));
    ASSERT_EQ(lines.rotations.size(), static_cast<size_t>(kKeyCount - 1));

    auto camera = std::make_unique<glyph::Camera>();
    auto value = [](int32_t thousandths) { return glyph::fromThousandths(static_cast<float>(thousandths)); };
    for (int32_t k = 0; k < kKeyCount; ++k) {
        const auto& p = lines.positions[static_cast<size_t>(k)];
        camera->setKeyPosition(k, value(p[0]), value(p[1]), value(p[2]));
        if (k + 1 < kKeyCount) {
            const auto& r = lines.rotations[static_cast<size_t>(k)];
            camera->setKeyRotation(k, value(r[0]), value(r[1]), value(r[2]), value(r[3]));
        }
    }
    // The frame matrices are built only after every key position and rotation has been set.
    camera->buildFrameMatrices();

    double worst = 0.0;
    int32_t largeSteps = 0;
    for (int32_t k = 0; k < kKeyCount; ++k) {
        // At each key the camera's matrix must equal, bit for bit, the chain the encoder predicted
        // after conversion by scriptToView.
        const glyph::Matrix4 expected = glyph::Camera::scriptToView(lines.expectedChain[static_cast<size_t>(k)]);
        ASSERT_EQ(std::memcmp(&expected, &camera->frameMatrices[k], sizeof expected), 0) << "key " << k;
        const Pose pose = path.keyPose(k);
        // Separately, the rebuilt view may differ from the designed yaw and pitch by less than
        // 0.005 at its worst key.
        worst = std::max(worst, orientationError(camera->frameMatrices[k], basisOf(pose.yaw, pose.pitch)));
        // Interior steps whose fourth rotation field is 100 or more are counted, and fewer than
        // one percent of the keys may have one.
        if (k > 0 && k + 1 < kKeyCount && lines.rotations[static_cast<size_t>(k)][3] >= 100) ++largeSteps;
    }
    EXPECT_LT(worst, 0.005);
    EXPECT_LT(largeSteps, kKeyCount / 100);
}

}  // namespace
}  // namespace scenegen
