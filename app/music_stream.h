// The music: one audio stream handle and the start sequence that renderFrame
// runs on every frame from the music's start on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace glyph {

namespace synth {
class Soundtrack;
}

extern const char* const musicFileName;

// Where the music comes from: the file alone (as for a scene from disk), the
// file and, when it cannot be opened, the built-in piece (the embedded
// flight), or the built-in piece alone (asked for by name).
enum class MusicSource { File, FileOrBuiltIn, BuiltIn };

class MusicStream {
public:
    MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;
    // Shuts the audio library down, whether or not it was ever started.
    ~MusicStream();

    bool initAudio();
    bool open(const char* fileName);
    // Creates a stream of the built-in piece from its start, or from
    // `fromMs` into it.
    bool openBuiltIn(uint32_t fromMs);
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
    MusicSource source = MusicSource::File;

private:
    // Made on the first start of the built-in piece; the audio layer calls
    // into it only while its stream plays, so it is started over in place.
    std::unique_ptr<synth::Soundtrack> soundtrack_;
};

}  // namespace glyph
