// Helpers for the tests of the real audio layer: a scratch directory that
// holds the test's music files and the disk driver's output, the external
// encoder that makes the music, and a reader of what the device played.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "platform/audio_api.h"

namespace glyph::testing {

// A fresh directory under the system's temporary directory, removed with
// everything in it when the object ends.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes `path` the working directory while alive (the player opens its
// music by a bare name).
class CurrentDir {
public:
    explicit CurrentDir(const std::string& path);
    ~CurrentDir();
    CurrentDir(const CurrentDir&) = delete;
    CurrentDir& operator=(const CurrentDir&) = delete;

private:
    std::string saved_;
};

// True when the named program can be run from PATH.
bool haveTool(const std::string& name);
// Runs a shell command with its output discarded; true on exit status 0.
bool runQuietly(const std::string& command);

// Writes an Ogg Vorbis piece, 44.1 kHz stereo, 440 Hz: `loudSeconds` at
// amplitude 0.9, then `quietSeconds` at amplitude 0.2. The change of level
// shows in the device output where each playback started. Needs sox.
bool makeTwoLevelOgg(const std::string& path, double loudSeconds, double quietSeconds);

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes);
std::vector<unsigned char> readBytes(const std::string& path);

// Polls BASS_ChannelIsActive until it reports the stream inactive; returns
// the time that took, or a negative value if `limit` passed first.
double secondsUntilInactive(HSTREAM stream, std::chrono::milliseconds limit);

// Level of the device output in 10 ms windows: the peak of the left
// channel of signed 16-bit interleaved stereo, classed as silent, quiet
// (the 0.2 part) or loud (the 0.9 part); runs of one class are merged.
enum class Level { Silent, Quiet, Loud };
struct LevelRun {
    Level level;
    int windows;  // length in 10 ms windows
};
std::vector<LevelRun> levelRuns(const std::vector<unsigned char>& pcm, int rate);

}  // namespace glyph::testing
