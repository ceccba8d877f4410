// Without a sound device the layer falls back to SDL's dummy driver: the
// stream starts, runs in real time and ends as it would with sound, and
// nothing the audio stack says reaches standard error (the picture shares
// the terminal with it).
#include <fcntl.h>
#include <unistd.h>

#include "tests/audio/audio_device_fixture.h"

namespace glyph::testing {
namespace {

using namespace std::chrono_literals;

// Points file descriptor 2 at a file while alive.
class CapturedStderr {
public:
    explicit CapturedStderr(const std::string& path) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        saved_ = dup(STDERR_FILENO);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedStderr() {
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

private:
    int saved_ = -1;
};

TEST_F(AudioDeviceTest, WithoutADevicePlaybackRunsSilentlyOnTheDummyDriver) {
    const std::string piece = makePiece("piece.ogg", 0.2, 0.3);
    // "alsa" on a machine without a sound card (a server, CI) is the case
    // that prints "ALSA lib ..." lines; with a card it simply plays. It
    // comes first: the silent ALSA handler set by the first open lasts for
    // the process and would hide a missing redirect later. A driver SDL
    // does not know cannot open anything.
    for (const char* driver : {"alsa", "nosuchdriver"}) {
        SCOPED_TRACE(driver);
        setenv("SDL_AUDIODRIVER", driver, 1);
        const std::string captured = dir.file(std::string("stderr-") + driver);
        double seconds = -1.0;
        {
            const CapturedStderr capture(captured);
            ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
            const HSTREAM stream = BASS_StreamCreateFile(FALSE, piece.c_str(), 0, 0, 0);
            ASSERT_NE(stream, 0u);
            ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
            EXPECT_TRUE(BASS_ChannelIsActive(stream));
            seconds = secondsUntilInactive(stream, 10s);
            BASS_Free();
        }
        EXPECT_GE(seconds, 0.35) << "not paced in real time, or never ended";
        const std::vector<unsigned char> text = readBytes(captured);
        EXPECT_TRUE(text.empty()) << std::string(text.begin(), text.end());
    }
}

}  // namespace
}  // namespace glyph::testing
