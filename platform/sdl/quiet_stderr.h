// Keeps the audio stack's own diagnostics off the terminal: the picture is
// drawn on the same terminal, and a stray "ALSA lib ..." line would tear it.
#pragma once

namespace glyph::audio {

// While alive, file descriptor 2 points at /dev/null, so whatever any
// library prints during a device open or close is dropped; the old stderr
// comes back when the guard ends. If stderr cannot be saved, nothing changes.
class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int savedFd_ = -1;
};

// Routes the messages that can come later, from the audio thread, to
// nowhere: ALSA's error handler (when libasound is loaded) and SDL's log.
void silenceAudioLibraryMessages();

}  // namespace glyph::audio
