// The benchmark's measuring: the stage marks of the frame code arrive in the
// order the stages run, a probe attached for a run is detached after it,
// and percentiles are taken by nearest rank.
#include <gtest/gtest.h>

#include <memory>

#include "app/flight.h"
#include "console/console_setup.h"
#include "tests/core/pipeline_fixture.h"
#include "tools/bench/bench_report.h"
#include "tools/bench/flight_bench.h"
#include "tools/bench/stage_clock.h"

namespace glyph::tools {
namespace {

class StageRecorder : public StageProbe {
public:
    void enter(Stage stage) override {
        if (entered.empty() || entered.back() != stage) entered.push_back(stage);
    }
    std::vector<Stage> entered;
};

TEST(StageProbe, MarksFollowTheFrameStagesInOrder) {
    auto target = glyph::testing::makeTarget();
    Scene scene;
    scene.camera.setLens(1.0f, 100.0f, 1.0f);
    // One ordinary and one glow triangle in front of the camera.
    glyph::testing::addMesh(scene, {{-1, -1, -5}, {1, -1, -5}, {0, 1, -5}}, {{0, 1, 2}}, 0x00FF0000u);
    glyph::testing::addMesh(scene, {{-1, -1, -6}, {1, -1, -6}, {0, 1, -6}}, {{0, 1, 2}}, 0x01FFFFFFu);

    StageRecorder recorder;
    {
        AttachedProbe attached(&recorder);
        renderFlightFrame(*target, scene, 400, 5.0f);  // a flashed frame
    }
    EXPECT_EQ(stageProbe, nullptr);
    const std::vector<Stage> expected = {
        Stage::Clear,     Stage::Overlay,    Stage::Other, Stage::Transform, Stage::Queue, Stage::OpaqueFill,
        Stage::Other,     Stage::Transform,  Stage::Queue, Stage::Glow,      Stage::Flash, Stage::Downsample,
        Stage::Other,
    };
    EXPECT_EQ(recorder.entered, expected);
}

TEST(BenchReport, PercentilesByNearestRank) {
    struct Case {
        std::vector<double> values;
        double median, p99, max;
    };
    std::vector<double> hundred;
    for (int i = 1; i <= 100; ++i) hundred.push_back(i);
    std::vector<double> twoHundred;
    for (int i = 200; i >= 1; --i) twoHundred.push_back(i);  // order of arrival does not matter
    const Case cases[] = {
        {{}, 0, 0, 0},
        {{7}, 7, 7, 7},
        {{3, 1, 2}, 2, 3, 3},
        {{1, 2, 3, 4}, 2, 4, 4},
        {hundred, 50, 99, 100},
        {twoHundred, 100, 198, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.values.size());
        const Summary s = summarize(c.values);
        EXPECT_EQ(s.median, c.median);
        EXPECT_EQ(s.p99, c.p99);
        EXPECT_EQ(s.max, c.max);
    }
}

TEST(FlightBench, CountsEveryPresentAndSharesAddUp) {
    BenchSettings settings;
    settings.frames = {0, 1, 2, 366};
    settings.presentsPerFrame = 3;
    BenchResult result;
    ASSERT_EQ(runFlightBench(settings, result), "");
    EXPECT_EQ(result.frameMs.size(), 4u);
    EXPECT_EQ(result.firstPresentBytes.size(), 4u);
    EXPECT_EQ(result.repeatPresentBytes.size(), 8u);
    // The very first present paints the whole terminal: every cell at least once.
    EXPECT_GE(result.firstPresentBytes[0], static_cast<size_t>(kConsoleCells) * 3);
    EXPECT_EQ(stageProbe, nullptr);

    const BenchFigures f = computeFigures(settings, result);
    double shares = 0;
    for (const StageShare& s : f.stages) shares += s.share;
    EXPECT_NEAR(shares, 1.0, 1e-9);
    EXPECT_EQ(f.stages.size(), 11u);
}

}  // namespace
}  // namespace glyph::tools
