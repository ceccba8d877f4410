// The generated city: the scene the benches build in memory is the scene the
// player loads from the written script, bit for bit; the same seed gives the
// same city and another seed another; every mesh stays within the format's
// limits; the count given is read strictly.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "big_scene.h"
#include "scene/scene.h"
#include "scene/scene_parser.h"

namespace bigscene {
namespace {

// Returns the script the generator writes for these settings, with one byte appended after the
// text; the parse in the first test and the seed comparisons all receive that same trailing byte.
std::string script(const Settings& settings) {
    std::ostringstream out;
    writeScript(CityScene(settings), out);
    return out.str() + '\xFF';
}

// Settings{60000, 7} asks for 60,000 triangles with seed 7, and one description feeds both the
// in-memory build and the written script that is parsed back.
TEST(CityScene, BuiltInMemoryAsTheWrittenScriptLoads) {
    const Settings settings{60000, 7};
    glyph::Scene built;
    ASSERT_EQ(buildScene(CityScene(settings), built), std::nullopt);
    const std::string text = script(settings);
    glyph::Scene loaded;
    ASSERT_EQ(glyph::parseScene(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "city", loaded),
              std::nullopt);
    // Meshes are paired by position, so the counts must agree before loaded is indexed by k.
    ASSERT_EQ(built.meshes.size(), loaded.meshes.size());
    int64_t faces = 0;
    for (size_t k = 0; k < built.meshes.size(); ++k) {
        const glyph::Mesh& a = built.meshes[k];
        const glyph::Mesh& b = loaded.meshes[k];
        SCOPED_TRACE(b.name);
        EXPECT_STREQ(a.name, b.name);
        ASSERT_EQ(a.vertices.size(), b.vertices.size());
        ASSERT_EQ(a.faces.size(), b.faces.size());
        // Each mesh must stay at or below 65,536 vertices and 65,536 faces; checking a is enough
        // because the sizes were just asserted equal.
        EXPECT_LE(a.vertices.size(), 65536u);
        EXPECT_LE(a.faces.size(), 65536u);
        // A byte comparison rather than a tolerance: every coordinate must survive the text round
        // trip with identical bits.
        EXPECT_EQ(std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(glyph::Vec3)), 0);
        EXPECT_EQ(std::memcmp(a.faces.data(), b.faces.data(), a.faces.size() * sizeof(glyph::Face)), 0);
        EXPECT_EQ(a.faceColors, b.faceColors);
        EXPECT_EQ(a.color, b.color);
        // memcmp also separates values that == treats as equal, such as 0.0 and -0.0.
        EXPECT_EQ(std::memcmp(&a.center, &b.center, sizeof a.center), 0);
        EXPECT_EQ(std::memcmp(&a.radius, &b.radius, sizeof a.radius), 0);
        faces += static_cast<int64_t>(a.faces.size());
    }
    // The total may miss the request by up to 10%, so anything from 54,000 to 66,000 faces passes.
    EXPECT_NEAR(static_cast<double>(faces), 60000.0, 60000.0 * 0.1);
    // The camera's per-frame matrices must match in count and, below, in every bit.
    EXPECT_EQ(built.camera.frameMatrices.size(), loaded.camera.frameMatrices.size());
    EXPECT_EQ(std::memcmp(built.camera.frameMatrices.data(), loaded.camera.frameMatrices.data(),
                          built.camera.frameMatrices.size() * sizeof(glyph::Matrix4)),
              0);
}

// Seed 3 twice must give identical text, and changing only the seed to 4 must change it.
TEST(CityScene, TheSeedDecidesTheCity) {
    EXPECT_EQ(script({20000, 3}), script({20000, 3}));
    EXPECT_NE(script({20000, 3}), script({20000, 4}));
}

// A triangle count needs a k or upper-case M suffix: 999 and 1m are refused, and 30M is accepted
// while 31M is not. A seed may follow a colon and is 1 when absent. An empty or negative seed, a
// doubled suffix, an inner space and a number too large to read are all refused.
TEST(CityScene, CountsAreReadStrictly) {
    struct Case {
        const char* text;
        bool accepted;
        int64_t triangles;
        uint64_t seed;
    };
    const Case cases[] = {
        {"10k", true, 10000, 1},     {"1M", true, 1000000, 1}, {"250000:42", true, 250000, 42},
        {"30M", true, 30000000, 1},  {"31M", false, 0, 0},     {"999", false, 0, 0},
        {"", false, 0, 0},           {"1m", false, 0, 0},      {"10k:", false, 0, 0},
        {"10k:-1", false, 0, 0},     {"k", false, 0, 0},       {"99999999999999999999", false, 0, 0},
        {"10kk", false, 0, 0},       {"1 0k", false, 0, 0},
    };
    for (const Case& c : cases) {
        Settings settings;
        const auto refusal = parseSettings(c.text, settings);
        // parseSettings returns an empty optional on success and a refusal otherwise.
        EXPECT_EQ(!refusal.has_value(), c.accepted) << c.text;
        // Values are checked only when the text was meant to be accepted and was, so a wrong
        // refusal is reported once.
        if (c.accepted && !refusal) {
            EXPECT_EQ(settings.triangles, c.triangles) << c.text;
            EXPECT_EQ(settings.seed, c.seed) << c.text;
        }
    }
}

}  // namespace
}  // namespace bigscene
