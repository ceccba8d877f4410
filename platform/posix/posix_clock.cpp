// GetTickCount and Sleep on POSIX: a monotonic millisecond count that wraps
// at 2^32 like the original and stands still while the process is stopped
// (Ctrl-Z), and a sleep that finishes its full time even when a signal
// interrupts it.
#include <cerrno>
#include <ctime>

#include "platform/console_api.h"
#include "platform/posix/stopped_time.h"

DWORD GetTickCount() { return static_cast<DWORD>(glyph::term::runningNanoseconds() / 1000000u); }

void Sleep(DWORD milliseconds) {
    timespec remaining{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
