// The music: one audio stream handle and the start sequence that renderFrame
// runs on every frame from the music's start on.
#pragma once

#include <cstdint>
#include <string>

namespace glyph {

extern const char* const musicFileName;

class MusicStream {
public:
    MusicStream() = default;
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;
    // Shuts the audio library down, whether or not it was ever started.
    ~MusicStream();

    bool initAudio();
    bool open(const char* fileName);
    void play();
    bool isActive();
    // Starts the music when it is not playing: at the first call, and again
    // each time it has played to its end. Failures only mean silence.
    void startIfIdle();
    // Holds a playing piece where it is, and lets it go on from there.
    void pause();
    void resume();
    // Moves a piece that plays (or is held) to a position; one that does
    // not play yet will start there.
    void moveTo(uint32_t milliseconds);

    uint32_t handle = 0;
    // The file to play: by default a bare name in the current folder. Owned,
    // because the stream lives as long as the program and its options do not.
    std::string fileName = musicFileName;
    // Where the first start begins, for a flight started past the music's
    // start; every later start (after the piece ended) plays from the top.
    uint32_t firstStartMs = 0;
};

}  // namespace glyph
