// Silencing of the audio libraries' diagnostics. The fd-level redirect is
// what catches everything during a device open (ALSA, PulseAudio, JACK and
// SDL all write straight to stderr); the handlers cover the audio thread's
// messages afterwards, which a redirect could not catch without hiding the
// whole process's stderr.
#include "platform/sdl/quiet_stderr.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "platform/sdl/mixer_library.h"

namespace glyph::audio {

QuietStderr::QuietStderr() {
    std::fflush(stderr);
    const int nullFd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nullFd < 0) return;
    savedFd_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (savedFd_ >= 0 && dup2(nullFd, STDERR_FILENO) < 0) {
        close(savedFd_);
        savedFd_ = -1;
    }
    close(nullFd);
}

QuietStderr::~QuietStderr() {
    if (savedFd_ < 0) return;
    std::fflush(stderr);
    dup2(savedFd_, STDERR_FILENO);
    close(savedFd_);
}

namespace {

// ALSA's handler type is variadic; a handler that ignores its arguments
// never reads them, so the matching prototype is enough.
extern "C" void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void silenceAlsa() {
    // libasound may be linked in (then its symbols are global) or loaded by
    // SDL on demand (then only a handle to the loaded copy reaches them).
    // It is never loaded here just to be silenced.
    void* symbol = dlsym(RTLD_DEFAULT, "snd_lib_error_set_handler");
    if (symbol == nullptr) {
        void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (library == nullptr) return;
        symbol = dlsym(library, "snd_lib_error_set_handler");
        dlclose(library);
        if (symbol == nullptr) return;
    }
    reinterpret_cast<SetAlsaErrorHandler>(symbol)(&ignoreAlsaError);
}

void ignoreSdlLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

void silenceAudioLibraryMessages() {
    silenceAlsa();
    loadedMixer().SDL_LogSetOutputFunction(&ignoreSdlLog, nullptr);
}

}  // namespace glyph::audio
