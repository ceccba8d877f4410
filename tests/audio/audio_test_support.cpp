// Scratch files, the encoder call and the analysis of played samples.
#include "tests/audio/audio_test_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace glyph::testing {

// mkdtemp fills in the XXXXXX in place and creates the directory; if it fails, path_ stays empty,
// which the fixture's SetUp checks before any test runs.
ScratchDir::ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glyph-audio-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // Removal errors go into the error_code instead of throwing, so an undeletable leftover never
    // escapes a destructor.
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// The old directory is saved before the change; if the change fails the process stays where it
// was, and the destructor still restores the saved path.
CurrentDir::CurrentDir(const std::string& path) : saved_(std::filesystem::current_path()) {
    std::error_code ignored;
    std::filesystem::current_path(path, ignored);
}

CurrentDir::~CurrentDir() {
    std::error_code ignored;
    std::filesystem::current_path(saved_, ignored);
}

// `command -v` exits 0 only when the shell can resolve the name, so the exit status alone answers
// the question.
bool haveTool(const std::string& name) { return runQuietly("command -v " + name); }

bool runQuietly(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The two parts are written as temporary WAVs and then joined by sox into one Ogg; the && chain
// stops at the first failing step, and both temporaries are removed either way.
bool makeTwoLevelOgg(const std::string& path, double loudSeconds, double quietSeconds) {
    const std::string loud = path + ".loud.wav";
    const std::string quiet = path + ".quiet.wav";
    const std::string tone = " -r 44100 -c 2 -b 16 ";
    const bool made =
        runQuietly("sox -n" + tone + "'" + loud + "' synth " + std::to_string(loudSeconds) + " sine 440 vol 0.9") &&
        runQuietly("sox -n" + tone + "'" + quiet + "' synth " + std::to_string(quietSeconds) + " sine 440 vol 0.2") &&
        runQuietly("sox '" + loud + "' '" + quiet + "' -t ogg '" + path + "'");
    std::remove(loud.c_str());
    std::remove(quiet.c_str());
    return made;
}

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

double secondsUntilInactive(HSTREAM stream, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // Polling every 2 ms makes the measured time accurate to a few milliseconds.
    while (BASS_ChannelIsActive(stream) != 0) {
        if (Clock::now() - start > limit) return -1.0;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::vector<LevelRun> levelRuns(const std::vector<unsigned char>& pcm, int rate) {
    constexpr int kBytesPerFrame = 4;
    // At 44100 this gives 441 frames per 10 ms window; a partial window at the end of the data is
    // not counted.
    const size_t framesPerWindow = static_cast<size_t>(rate / 100);
    const size_t frames = pcm.size() / kBytesPerFrame;
    std::vector<LevelRun> runs;
    for (size_t first = 0; first + framesPerWindow <= frames; first += framesPerWindow) {
        int peak = 0;
        for (size_t f = first; f < first + framesPerWindow; ++f) {
            const size_t at = f * kBytesPerFrame;
            // Only the left channel is read, as a little-endian signed 16-bit value.
            const int16_t left = static_cast<int16_t>(pcm[at] | (pcm[at + 1] << 8));
            peak = std::max(peak, std::abs(static_cast<int>(left)));
        }
        // Thresholds halfway between the levels, in 16-bit sample units.
        const Level level = peak > 17000 ? Level::Loud : peak > 3300 ? Level::Quiet : Level::Silent;
        // A window that matches the previous one lengthens that run instead of starting a new one.
        if (!runs.empty() && runs.back().level == level) {
            ++runs.back().windows;
        } else {
            runs.push_back(LevelRun{level, 1});
        }
    }
    return runs;
}

}  // namespace glyph::testing
