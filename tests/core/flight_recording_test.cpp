// A recording played back: the script made from what the explore mode
// showed loads, keeps the meshes and palette exactly, and shows every
// recorded step within the importer's view bound of what was shown, with
// the same clipping distances and flashes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/explore_session.h"
#include "app/flight_recording.h"
#include "assets/embedded_scene.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"
#include "scene/timeline.h"

namespace glyph {
namespace {

// The most, in picture cells, that a point may land away from where it was shown.
constexpr double kViewBoundPixels = 0.5;

std::unique_ptr<Scene> parsed(const std::string& script, const char* name) {
    auto scene = std::make_unique<Scene>();
    const auto refusal = parseScene(reinterpret_cast<const uint8_t*>(script.data()), script.size(), name, *scene);
    EXPECT_EQ(refusal, std::nullopt);
    return scene;
}

struct Placed {
    double x, y, w;
};

// The same projection as the explore test's seenFrom, for any world point: the float matrix is
// widened to double, and w is the point's distance along the view.
Placed place(const Matrix4& m, const Vec3& p) {
    double clip[4];
    for (int r = 0; r < 4; ++r)
        clip[r] = static_cast<double>(m[r][0]) * p.x + static_cast<double>(m[r][1]) * p.y +
                  static_cast<double>(m[r][2]) * p.z + static_cast<double>(m[r][3]);
    return {(clip[0] / clip[3] + 1.0) * 40.0, (1.0 - clip[1] / clip[3]) * 50.0, clip[3]};
}

// A point counts as shown if it is past the near distance and within the 80 by 100 picture, edges
// included.
bool inPicture(const Placed& p, double nearPlane) {
    return p.w > nearPlane && p.x >= 0.0 && p.x <= 80.0 && p.y >= 0.0 && p.y <= 100.0;
}

TEST(FlightRecordingTest, AnExploredStretchOfTheFlightReplaysWithinTheViewBound) {
    const std::string embedded(reinterpret_cast<const char*>(embeddedScene), embeddedSceneSize);
    const auto source = parsed(embedded, "embedded scene");
    // On the path through a flash (rolled keys among them), then off it:
    // turned, moved, paused, seeked back, stepped.
    ExploreSession session(*source, 1440);
    std::vector<ShownFrame> shown;
    // Each advance is recorded with the frame number and view matrix it showed.
    auto step = [&](int n) {
        for (int i = 0; i < n; ++i) {
            session.advance();
            shown.push_back({session.frame(), session.viewMatrix()});
        }
    };
    // The starting frame is recorded too, so 101 frames are shown in all.
    shown.push_back({session.frame(), session.viewMatrix()});
    step(60);
    for (int i = 0; i < 4; ++i) session.apply(ExploreAction::TurnLeft);
    session.apply(ExploreAction::LookDown);
    step(10);
    for (int i = 0; i < 6; ++i) session.apply(ExploreAction::Forward);
    session.apply(ExploreAction::Rise);
    step(15);
    session.apply(ExploreAction::Pause);
    session.apply(ExploreAction::SeekBack);
    session.apply(ExploreAction::StepForward);
    session.apply(ExploreAction::SlideRight);
    step(10);
    session.apply(ExploreAction::ReturnToPath);
    step(5);

    const std::string script = recordingScript(*source, embedded, shown);
    const auto replay = parsed(script + '\xFF', "recording.txt");
    const int32_t frames = static_cast<int32_t>(shown.size());
    // The frame limit is the last frame's index, one less than the number recorded.
    EXPECT_EQ(replay->timeline.frameLimit, frames - 1);
    EXPECT_EQ(replay->timeline.showOverlay, source->timeline.showOverlay);

    ASSERT_EQ(replay->meshes.size(), source->meshes.size());
    for (size_t m = 0; m < source->meshes.size(); ++m) {
        const Mesh& a = source->meshes[m];
        const Mesh& b = replay->meshes[m];
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        EXPECT_EQ(a.color, b.color);
        // The meshes must match bit for bit, not within a tolerance.
        EXPECT_TRUE(std::equal(a.vertices.begin(), a.vertices.end(), b.vertices.begin(), [](const Vec3& u, const Vec3& v) {
            return u.x == v.x && u.y == v.y && u.z == v.z;
        }));
    }

    // Every 7th vertex of the scene, through both cameras of every step.
    std::vector<Vec3> points;
    size_t counter = 0;
    // Taking every seventh vertex keeps the count small while still spread over all meshes.
    for (const Mesh& mesh : source->meshes)
        for (const Vec3& v : mesh.vertices)
            if (counter++ % 7 == 0) points.push_back(v);
    double worst = 0.0;
    size_t measured = 0;
    for (int32_t i = 0; i < frames; ++i) {
        SCOPED_TRACE(i);
        const ShownFrame& was = shown[static_cast<size_t>(i)];
        // The source is viewed at the recorded frame with the view actually shown; the replay is
        // viewed from its own index alone.
        const FrameView original = viewOfFrame(*source, was.frame, was.view);
        const FrameView again = viewOfFrame(*replay, i);
        EXPECT_NEAR(again.nearPlane, original.nearPlane, 1e-3 * original.nearPlane);
        EXPECT_NEAR(again.farPlane, original.farPlane, 1e-3 * original.farPlane);
        EXPECT_EQ(flashValue(replay->timeline, i), flashValue(source->timeline, was.frame));
        for (const Vec3& p : points) {
            const Placed a = place(original.worldToClip, p);
            const Placed b = place(again.worldToClip, p);
            // Points outside both pictures are skipped; points at or behind the near distance in
            // either view are skipped as well, where dividing by w would break.
            if (!inPicture(a, original.nearPlane) && !inPicture(b, again.nearPlane)) continue;
            if (a.w <= original.nearPlane || b.w <= again.nearPlane) continue;  // at the near distance itself
            worst = std::max(worst, std::hypot(a.x - b.x, a.y - b.y));
            ++measured;
        }
    }
    // More than 1000 points must be measured, so the bound is not met for lack of points.
    EXPECT_GT(measured, 1000u);
    EXPECT_LE(worst, kViewBoundPixels);
    RecordProperty("worstPixels", std::to_string(worst));
}

}  // namespace
}  // namespace glyph
