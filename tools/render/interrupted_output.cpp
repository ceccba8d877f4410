// The handler may only call async-signal-safe functions: the paths live in
// fixed static buffers, published by a flag written after the path, and the
// handler only unlinks, restores the default action and raises again.
#include "tools/render/interrupted_output.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

namespace glyph::tools {

namespace {

// One output file is written at a time; a few slots leave room to spare.
constexpr int kSlots = 4;

struct Slot {
    volatile sig_atomic_t inUse = 0;
    char path[PATH_MAX] = {};
};

Slot slots[kSlots];

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

void onInterrupt(int signal) {
    for (Slot& slot : slots) {
        if (slot.inUse != 0) ::unlink(slot.path);
    }
    // The signal is blocked while this runs, so the raised one arrives with
    // the default action as soon as the handler returns.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(signal, &byDefault, nullptr);
    ::raise(signal);
}

}  // namespace

void removeTemporaryFilesWhenInterrupted() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    for (int s : kSignals) sigaddset(&action.sa_mask, s);
    for (int s : kSignals) {
        // A signal the caller chose to ignore (nohup, a background job's
        // SIGINT) stays ignored.
        struct sigaction previous {};
        if (::sigaction(s, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

int rememberTemporaryFile(const char* path) {
    const size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (slots[i].inUse != 0) continue;
        std::memcpy(slots[i].path, path, length + 1);
        // The handler must never see the flag before the whole path.
        std::atomic_signal_fence(std::memory_order_release);
        slots[i].inUse = 1;
        return i;
    }
    return -1;
}

void forgetTemporaryFile(int slot) {
    if (slot < 0 || slot >= kSlots) return;
    slots[slot].inUse = 0;
    std::atomic_signal_fence(std::memory_order_release);
}

}  // namespace glyph::tools
