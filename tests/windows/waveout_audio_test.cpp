// The Windows audio layer against real Ogg files, as the music wrapper uses
// it: hostile files give silence, streams (of files, and of a callback's
// samples) play in real time whether or not
// there is a sound device, end, restart from their beginning, and are all
// released by BASS_Free; with --restarts, a short piece restarted for half a
// minute, and files that never play retried as often, leave the process's
// handles, threads and memory where they were. The fixtures folder comes
// from run_audio_test.sh.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/audio_api.h"

#include <mmsystem.h>
#include <psapi.h>
#include <tlhelp32.h>

namespace {

int failures = 0;

void check(bool ok, const char* what, const std::string& context, int line) {
    if (ok) return;
    std::printf("FAILED (line %d, %s): %s\n", line, context.c_str(), what);
    failures += 1;
}
#define CHECK(condition, context) check((condition), #condition, (context), __LINE__)

std::string fixtures;
// False when the sound device plays faster than real time (a null sink
// under Wine): its streams are then only required to play and to end.
bool deviceKeepsTime = true;
std::string fixture(const char* name) { return fixtures + "\\" + name; }

HSTREAM create(const std::string& path) { return BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0); }

// Milliseconds from now until the stream reports inactive; limitMs + 1 when
// it is still active then.
DWORD msUntilInactive(HSTREAM stream, DWORD limitMs) {
    const DWORD start = GetTickCount();
    while (BASS_ChannelIsActive(stream) != 0) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed > limitMs) return limitMs + 1;
        Sleep(5);
    }
    return GetTickCount() - start;
}

void testBeforeInit() {
    const std::string context = "before BASS_Init";
    CHECK(BASS_GetVersion() == 2, context);
    BASS_Free();
    BASS_Free();
    CHECK(BASS_ChannelIsActive(0) == 0, context);
    CHECK(BASS_ChannelIsActive(12345) == 0, context);
    CHECK(create(fixture("tone-stereo-44k.ogg")) == 0, context);
    CHECK(BASS_StreamPlay(0, FALSE, 0) == FALSE, context);
}

// Files that must give silence: each makes no stream or one that ends at
// once, and none crashes, hangs or blocks the caller. The directory, FIFO
// and device are refused before anything is read (a FIFO without a writer
// would never deliver a byte); the .ogg files of tests/music crashed or
// leaked in the decoder this layer used before.
void testHostileFilesAreSilent() {
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    const char* const hostile[] = {"missing.ogg", "garbage.ogg",     "empty.ogg",           "tone.wav",
                                   "folder.ogg",  "fifo.ogg",        "zero-device.ogg",     "null-read.ogg",
                                   "wild-free.ogg", "failed-open-leak.ogg"};
    for (const char* name : hostile) {
        const DWORD start = GetTickCount();
        const HSTREAM stream = create(fixture(name));
        CHECK(GetTickCount() - start < 100, std::string(name) + ", creating the stream waited");
        if (stream == 0) continue;
        BASS_StreamPlay(stream, FALSE, 0);
        CHECK(msUntilInactive(stream, 2000) <= 2000, std::string(name) + ", still playing");
    }
    const HSTREAM device = BASS_StreamCreateFile(FALSE, "NUL", 0, 0, 0);
    if (device != 0) {
        BASS_StreamPlay(device, FALSE, 0);
        CHECK(msUntilInactive(device, 2000) <= 2000, "NUL, still playing");
    }
    CHECK(BASS_StreamCreateFile(FALSE, nullptr, 0, 0, 0) == 0, "no file name");
    const std::string good = fixture("tone-stereo-44k.ogg");
    CHECK(BASS_StreamCreateFile(TRUE, good.c_str(), 0, 0, 0) == 0, "from memory");
    BASS_Free();
}

// Each file lasts one second; under either device it must play for about
// that long: not end at once (a failed device or decoder), not run at the
// wrong rate (frames taken for samples, or the wrong channel count). The
// first file is played a second time, which must start from its beginning.
void testPlaysInRealTime(int device, std::initializer_list<const char*> oneSecondFiles) {
    const bool timed = device == 0 || deviceKeepsTime;
    CHECK(BASS_Init(device, 44100, 0, nullptr, nullptr) != FALSE, "init");
    BASS_Init(device, 44100, 0, nullptr, nullptr);
    for (const char* name : oneSecondFiles) {
        const std::string context = std::string(name) + ", device " + std::to_string(device);
        const HSTREAM stream = create(fixture(name));
        CHECK(stream != 0, context);
        if (stream == 0) continue;
        CHECK(BASS_ChannelIsActive(stream) == 0, context + ", before play");
        const int rounds = name == *oneSecondFiles.begin() ? 2 : 1;
        for (int round = 0; round < rounds; ++round) {
            const std::string roundContext = context + (round == 0 ? ", first play" : ", played again");
            CHECK(BASS_StreamPlay(stream, FALSE, 0) != FALSE, roundContext);
            CHECK(BASS_ChannelIsActive(stream) != 0, roundContext);
            const DWORD playedMs = msUntilInactive(stream, 5000);
            const std::string played = std::to_string(playedMs) + " ms";
            CHECK(playedMs <= 5000, roundContext + ", never ended");
            if (timed) {
                CHECK(playedMs >= 850, roundContext + ", ended too early: " + played);
                CHECK(playedMs <= 1800, roundContext + ", ended too late: " + played);
            }
            CHECK(BASS_ChannelIsActive(stream) == 0, roundContext + ", after its end");
        }
    }
    BASS_Free();
}

// The first half of a longer file: its headers are whole, so it opens, and
// it must end where the data does.
void testDamagedStreamEnds() {
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    const HSTREAM stream = create(fixture("truncated.ogg"));
    CHECK(stream != 0, "truncated");
    if (stream != 0) {
        CHECK(BASS_StreamPlay(stream, FALSE, 0) != FALSE, "truncated");
        CHECK(msUntilInactive(stream, 8000) <= 8000, "truncated file never ends");
    }
    BASS_Free();
}

// A stream made by a callback (the player's own soundtrack): one second of
// samples, then the end. It plays for about that second under either
// device, is no longer called once it has ended, and cannot play again;
// a name with no file behind it gives no stream at all.
struct OneSecond {
    int32_t made = 0;
    int calls = 0;
};

DWORD makeOneSecond(HSTREAM, void* buffer, DWORD length, void* user) {
    auto* piece = static_cast<OneSecond*>(user);
    piece->calls += 1;
    const int32_t wanted = static_cast<int32_t>(length / 4);
    const int32_t count = wanted < 44100 - piece->made ? wanted : 44100 - piece->made;
    auto* samples = static_cast<int16_t*>(buffer);
    for (int32_t i = 0; i < 2 * count; ++i) samples[i] = static_cast<int16_t>((piece->made * 2 + i) % 2000 - 1000);
    piece->made += count;
    const DWORD bytes = static_cast<DWORD>(count) * 4;
    return count < wanted ? (bytes | BASS_STREAMPROC_END) : bytes;
}

void testGeneratedStreamPlaysInRealTime(int device) {
    const bool timed = device == 0 || deviceKeepsTime;
    const std::string context = "generated, device " + std::to_string(device);
    CHECK(BASS_StreamCreate(44100, 2, 0, &makeOneSecond, nullptr) == 0, context + ", before init");
    BASS_Init(device, 44100, 0, nullptr, nullptr);
    CHECK(create(fixture("missing.ogg")) == 0, context + ", a missing file");
    CHECK(BASS_StreamCreate(44100, 2, 0, nullptr, nullptr) == 0, context + ", no callback");
    OneSecond piece;
    const HSTREAM stream = BASS_StreamCreate(44100, 2, 0, &makeOneSecond, &piece);
    CHECK(stream != 0, context);
    if (stream != 0) {
        CHECK(BASS_StreamPlay(stream, FALSE, 0) != FALSE, context);
        const DWORD playedMs = msUntilInactive(stream, 5000);
        CHECK(playedMs <= 5000, context + ", never ended");
        if (timed) {
            CHECK(playedMs >= 850, context + ", ended too early: " + std::to_string(playedMs) + " ms");
            CHECK(playedMs <= 1800, context + ", ended too late: " + std::to_string(playedMs) + " ms");
        }
        CHECK(piece.made == 44100, context + ", not all of it was asked for");
        const int calls = piece.calls;
        CHECK(BASS_StreamPlay(stream, FALSE, 0) == FALSE, context + ", played again after its end");
        Sleep(100);
        CHECK(piece.calls == calls, context + ", called after its end");
    }
    BASS_Free();
}

struct Usage {
    unsigned long handles = 0;
    unsigned long threads = 0;
    unsigned long memoryKb = 0;
};

// The process's own entries in the system's handle list: Wine answers
// GetProcessHandleCount with 0, but lists every handle here.
unsigned long countHandlesInSystemList() {
    using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
    struct HandleEntry {
        ULONG ownerProcessId;
        BYTE objectType;
        BYTE flags;
        USHORT value;
        void* object;
        ULONG access;
    };
    constexpr ULONG kSystemHandleInformation = 16;
    const auto query = reinterpret_cast<QuerySystemInformation>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQuerySystemInformation")));
    if (query == nullptr) return 0;
    std::vector<unsigned char> buffer(1 << 20);
    for (int attempt = 0; attempt < 6; ++attempt) {
        ULONG needed = 0;
        const LONG status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
        if (status == 0) break;
        buffer.resize(buffer.size() * 4);
        if (attempt == 5) return 0;
    }
    ULONG count = 0;
    std::memcpy(&count, buffer.data(), sizeof(count));
    const auto* entries = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(void*));
    unsigned long own = 0;
    for (ULONG i = 0; i < count; ++i) {
        if (entries[i].ownerProcessId == GetCurrentProcessId()) own += 1;
    }
    return own;
}

Usage measureUsage() {
    Usage usage;
    DWORD handles = 0;
    GetProcessHandleCount(GetCurrentProcess(), &handles);
    usage.handles = handles != 0 ? handles : countHandlesInSystemList();
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot != INVALID_HANDLE_VALUE) {
        THREADENTRY32 entry{};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
            if (entry.th32OwnerProcessID == GetCurrentProcessId()) usage.threads += 1;
        }
        CloseHandle(snapshot);
    }
    PROCESS_MEMORY_COUNTERS memory{};
    memory.cb = sizeof(memory);
    if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof(memory))) {
        usage.memoryKb = static_cast<unsigned long>(memory.PagefileUsage / 1024);
    }
    return usage;
}

// Restarts the file whenever its stream is inactive, as the player's music
// does once a frame (here every 10 ms), for `seconds`. Usage is measured at
// restarts, when the last stream has ended and the next has not begun: at
// the first restart after one second, and at the last one. A stream kept
// per restart (a thread, an event, a file, a decoder) would add hundreds of
// handles; what Wine's sound system starts and keeps may add a little.
void testRestartsStayFlat(const char* name, DWORD seconds, int minRestarts) {
    const std::string path = fixture(name);
    HSTREAM stream = 0;
    int restarts = 0;
    Usage baseline;
    Usage last;
    bool measured = false;
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (BASS_ChannelIsActive(stream) == 0) {
            if (elapsed >= 1000 && !measured) {
                baseline = measureUsage();
                measured = true;
            }
            if (elapsed >= seconds * 1000) {
                last = measureUsage();
                break;
            }
            BASS_Init(1, 44100, 0, nullptr, nullptr);
            stream = create(path);
            if (stream != 0) BASS_StreamPlay(stream, FALSE, 0);
            restarts += 1;
        } else if (elapsed >= seconds * 1000 + 5000) {
            break;
        }
        Sleep(10);
    }
    BASS_Free();
    std::printf("%s restarted %d times in %lu s: handles %lu -> %lu, threads %lu -> %lu, memory %lu -> %lu KB\n",
                name, restarts, static_cast<unsigned long>(seconds), baseline.handles, last.handles,
                baseline.threads, last.threads, baseline.memoryKb, last.memoryKb);
    const std::string context = std::string("restarting ") + name;
    CHECK(last.threads != 0, context + ", the last stream never ended");
    CHECK(restarts >= minRestarts, context + ", too few restarts: " + std::to_string(restarts));
    CHECK(last.handles <= baseline.handles + 4, context + ", handles grew");
    CHECK(last.threads <= baseline.threads + 1, context + ", threads grew");
    CHECK(last.memoryKb <= baseline.memoryKb + 512, context + ", memory grew");
}

void testFreeReleasesEverything() {
    const std::string context = "BASS_Free while playing";
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    const HSTREAM first = create(fixture("tone-stereo-44k.ogg"));
    const HSTREAM second = create(fixture("tone-mono-22k.ogg"));
    CHECK(first != 0 && second != 0 && first != second, context);
    BASS_StreamPlay(first, FALSE, 0);
    BASS_StreamPlay(second, FALSE, 0);
    const DWORD start = GetTickCount();
    BASS_Free();
    CHECK(GetTickCount() - start < 500, context + ", took too long");
    CHECK(BASS_ChannelIsActive(first) == 0 && BASS_ChannelIsActive(second) == 0, context);
    CHECK(BASS_StreamPlay(first, FALSE, 0) == FALSE, context + ", stale handle played");
    CHECK(create(fixture("tone-stereo-44k.ogg")) == 0, context + ", created without BASS_Init");
    BASS_Free();

    BASS_Init(1, 44100, 0, nullptr, nullptr);
    const HSTREAM again = create(fixture("tone-stereo-44k.ogg"));
    CHECK(again != 0 && again != first && again != second, "initialised again");
    BASS_Free();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc == 3 ? argv[2] : "";
    if (argc < 2 || argc > 3 || (argc == 3 && mode != "--untimed-device" && mode != "--restarts")) {
        std::printf("usage: waveout_audio_test FIXTURE_FOLDER [--untimed-device | --restarts]\n");
        return 2;
    }
    fixtures = argv[1];
    if (mode == "--restarts") {
        // A 0.05 s piece for half a minute, then files that never play.
        // Through waveOut under Wine a restart takes 60 to 300 ms, so the
        // minimum counts only show that the restarts never stopped.
        testRestartsStayFlat("tone-50ms.ogg", 30, 30);
        testRestartsStayFlat("failed-open-leak.ogg", 5, 20);
        testRestartsStayFlat("missing.ogg", 5, 20);
    } else {
        if (mode == "--untimed-device") {
            deviceKeepsTime = false;
            // The run is meant for the device path; without a device it
            // would only repeat the silent one.
            CHECK(waveOutGetNumDevs() > 0, "a sound device was expected");
        }
        testBeforeInit();
        testHostileFilesAreSilent();
        testPlaysInRealTime(1, {"tone-stereo-44k.ogg", "tone-mono-22k.ogg", "tone-5ch-48k.ogg"});
        // Device 0 asks for no sound; the stream must keep the same time.
        testPlaysInRealTime(0, {"tone-stereo-44k.ogg"});
        testGeneratedStreamPlaysInRealTime(1);
        testGeneratedStreamPlaysInRealTime(0);
        testDamagedStreamEnds();
        testFreeReleasesEverything();
    }
    if (failures == 0) {
        std::printf("waveout_audio_test: all passed\n");
    } else {
        std::printf("waveout_audio_test: %d failed\n", failures);
    }
    return failures == 0 ? 0 : 1;
}
