// The committed scene script: the generator reproduces it byte for byte, and
// it has the structure, the camera chain and the clearances the flight needs.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "app/player.h"
#include "flight_path.h"
#include "loaded_scene.h"
#include "scene_checks.h"
#include "scene_generator.h"

namespace scenegen {
namespace {

// GLYPH_SOURCE_DIR must expand to a string literal for this concatenation, which points at the
// script kept in the source tree.
const std::string kCommittedScript = std::string(GLYPH_SOURCE_DIR) + "/assets/scene.txt";

// Binary mode keeps each carriage return, which the byte comparison and the line-ending checks
// depend on. A file that cannot be read yields an empty string, and the tests assert against that.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Joins the faults one per line for the failure message.
std::string faultsOf(const CheckReport& report) {
    std::string all;
    for (const std::string& f : report.faults) all += f + "\n";
    return all;
}

// Sizes are compared first, so a mismatch prints two numbers. EXPECT_TRUE on == keeps a failure
// from printing the whole script.
TEST(ScenegenScript, RegeneratingReproducesTheCommittedScriptByteForByte) {
    const std::string committed = readFile(kCommittedScript);
    ASSERT_FALSE(committed.empty());
    const GeneratedScene generated = generateScene(FlightPath());
    ASSERT_EQ(generated.text.size(), committed.size());
    EXPECT_TRUE(generated.text == committed);
}

// Loads the committed script once for all of its tests and frees it after the last one. release
// takes the scene out of the owner that loadScene returns, so TearDownTestSuite has to delete it.
class CommittedScene : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        scene_ = loadScene(kCommittedScript, error).release();
        ASSERT_NE(scene_, nullptr) << error;
    }
    static void TearDownTestSuite() {
        delete scene_;
        scene_ = nullptr;
    }
    static LoadedScene* scene_;
};
LoadedScene* CommittedScene::scene_ = nullptr;

TEST_F(CommittedScene, HasTheStructureThePlayerExpects) {
    CheckReport report;
    checkScriptText(readFile(kCommittedScript), report);
    checkStructure(scene_->scene, report);
    EXPECT_TRUE(report.ok()) << faultsOf(report);
}

// 0.005 is the same worst-case orientation tolerance that the camera test applies to rebuilt keys.
TEST_F(CommittedScene, EveryShownFrameLooksWhereTheFlightWasDesignedToLook) {
    CheckReport report;
    const OrientationFigures figures = checkOrientation(scene_->scene, FlightPath(), 0.005, report);
    EXPECT_TRUE(report.ok()) << faultsOf(report);
    EXPECT_GT(figures.largestError, 0.0);  // the check did look
}

TEST_F(CommittedScene, TheCameraKeepsItsDistanceFromEverySurface) {
    CheckReport report;
    const DistanceFigures figures = checkDistances(scene_->scene, report);
    EXPECT_TRUE(report.ok()) << faultsOf(report);
    EXPECT_GE(figures.smallestSlack, 0.0);
}

// worstFrame is passed for the count to report and is printed only on failure.
TEST_F(CommittedScene, NoTriangleThroughTheCameraPlaneReachesThePicture) {
    int32_t worstFrame = -1;
    EXPECT_EQ(countMirroredTriangleFrames(*scene_, worstFrame), 0) << "worst frame " << worstFrame;
}

// Each case breaks one rule in a copy of the committed text. Skipping firstMesh + 2 replaces the
// carriage return and line feed before the first mesh line with a lone "\n". "d 0\r\n" is five
// bytes long. Dropping the last six bytes removes a final "mr 0\r\n".
TEST(ScenegenScript, TheTextCheckFindsBrokenScripts) {
    const std::string good = readFile(kCommittedScript);
    ASSERT_FALSE(good.empty());
    const size_t firstMesh = good.find("\r\nn ");
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"a bare line feed", good.substr(0, firstMesh) + "\n" + good.substr(firstMesh + 2)},
        {"a last line other than mr 0", good + "mr 1\r\n"},
        {"a missing palette line", good.substr(0, good.find("d 0\r\n")) + good.substr(good.find("d 0\r\n") + 5)},
        {"a material line dropped", good.substr(0, good.size() - 6)},
    };
    for (const auto& c : cases) {
        CheckReport report;
        checkScriptText(c.text, report);
        EXPECT_FALSE(report.ok()) << c.what;
    }
}

}  // namespace
}  // namespace scenegen
