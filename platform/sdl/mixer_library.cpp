// Finding SDL2_mixer and its functions. The mixer's handle reaches SDL's own
// functions too: it depends on SDL, and a lookup by handle searches the
// libraries it depends on.
#include "platform/sdl/mixer_library.h"

#include <dlfcn.h>

#include <thread>

namespace glyph::audio {

namespace {

// The run-time names of the Debian and Fedora packages, then the name a
// development install alone provides.
constexpr const char* kMixerNames[] = {"libSDL2_mixer-2.0.so.0", "libSDL2_mixer.so"};

bool findAll(void* handle, MixerLibrary& library) {
    bool complete = true;
#define GLYPH_MIXER_LIBRARY_FIND(name)                                              \
    library.name = reinterpret_cast<decltype(library.name)>(dlsym(handle, #name)); \
    complete = complete && library.name != nullptr;
    GLYPH_MIXER_LIBRARY_CALLS(GLYPH_MIXER_LIBRARY_FIND)
#undef GLYPH_MIXER_LIBRARY_FIND
    return complete;
}

const MixerLibrary* load() {
    static MixerLibrary library{};
    for (const char* name : kMixerNames) {
        // Local: the mixer's symbols stay out of the process's namespace;
        // NOW: a missing symbol shows here, not as a crash mid-flight.
        void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) continue;
        if (findAll(handle, library)) return &library;
        // An incomplete (older) mixer stays loaded: unloading a library
        // that started threads or registered handlers is not safe.
    }
    return nullptr;
}

}  // namespace

const MixerLibrary* mixerLibrary() {
    static const MixerLibrary* const library = load();
    return library;
}

namespace {

// Never destroyed: a static thread object still joinable at exit would end
// the process. Touched only by the main thread (PrepareAudio, BASS_Free).
std::thread*& preparingThread() {
    static std::thread* thread = nullptr;
    return thread;
}

}  // namespace

void prepareMixerLibrary() {
    if (preparingThread() != nullptr) return;
    // Without a thread the libraries load on first use instead.
    try {
        preparingThread() = new std::thread([] { mixerLibrary(); });
    } catch (const std::exception&) {
    }
}

void finishPreparing() {
    std::thread* const thread = preparingThread();
    if (thread != nullptr && thread->joinable()) thread->join();
}

const MixerLibrary& loadedMixer() { return *mixerLibrary(); }

}  // namespace glyph::audio
