// Fixture for the tests of the real audio layer: SDL's disk driver writes
// what the device plays into a file of the scratch directory, in real time
// like a sound card, and every test ends with the library freed.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/audio_api.h"
#include "tests/audio/audio_test_support.h"

namespace glyph::testing {

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveTool("sox")) GTEST_SKIP() << "sox is not installed (Debian package sox); it makes the test music";
        ASSERT_FALSE(dir.path().empty()) << "no scratch directory";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", deviceOutput().c_str(), 1);
    }
    void TearDown() override {
        BASS_Free();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
    }

    // Everything the device played since BASS_Init, once BASS_Free has
    // closed it.
    std::string deviceOutput() const { return dir.file("device-output.raw"); }
    std::string makePiece(const std::string& name, double loudSeconds, double quietSeconds) {
        const std::string path = dir.file(name);
        EXPECT_TRUE(makeTwoLevelOgg(path, loudSeconds, quietSeconds)) << "sox could not write " << path;
        return path;
    }

    ScratchDir dir;
};

}  // namespace glyph::testing
