// The Windows audio layer against real Ogg files, as the music wrapper uses
// it: streams open or fail cleanly, play in real time whether or not there
// is a sound device, end, restart from their beginning, and are all released
// by BASS_Free. The fixtures folder comes from run_audio_test.sh.
#include <cstdio>
#include <initializer_list>
#include <string>

#include "platform/audio_api.h"

#include <mmsystem.h>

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

void testFilesThatCannotPlay() {
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    const char* const unplayable[] = {"missing.ogg", "garbage.ogg", "empty.ogg", "tone.wav"};
    for (const char* name : unplayable) {
        CHECK(create(fixture(name)) == 0, name);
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
    const bool untimedDevice = argc == 3 && std::string(argv[2]) == "--untimed-device";
    if (argc != 2 && !untimedDevice) {
        std::printf("usage: waveout_audio_test FIXTURE_FOLDER [--untimed-device]\n");
        return 2;
    }
    fixtures = argv[1];
    if (untimedDevice) {
        deviceKeepsTime = false;
        // The run is meant for the device path; without a device it would
        // only repeat the silent one.
        CHECK(waveOutGetNumDevs() > 0, "a sound device was expected");
    }
    testBeforeInit();
    testFilesThatCannotPlay();
    testPlaysInRealTime(1, {"tone-stereo-44k.ogg", "tone-mono-22k.ogg", "tone-5ch-48k.ogg"});
    // Device 0 asks for no sound; the stream must keep the same time.
    testPlaysInRealTime(0, {"tone-stereo-44k.ogg"});
    testDamagedStreamEnds();
    testFreeReleasesEverything();
    if (failures == 0) {
        std::printf("waveout_audio_test: all passed\n");
    } else {
        std::printf("waveout_audio_test: %d failed\n", failures);
    }
    return failures == 0 ? 0 : 1;
}
