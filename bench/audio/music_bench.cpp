// What the music costs while it plays: the per-frame startIfIdle on the
// main thread, and the share of one core the audio thread uses for
// decoding and mixing. Runs on SDL's dummy driver unless SDL_AUDIODRIVER
// names another. The piece is 30 s of pink noise made with sox: broadband,
// so it decodes at a bit rate like that of real music.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "app/music_stream.h"

namespace {

// A working directory holding a long piece under the player's file name,
// with playback started; removed at the end.
class PlayingMusic {
public:
    PlayingMusic() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        std::string pattern = (std::filesystem::temp_directory_path() / "glyph-audio-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) return;
        dir_ = pattern;
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        const std::string command = std::string("sox -n -r 44100 -c 2 '") + glyph::musicFileName +
                                    "' synth 30 pinknoise vol 0.3 >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
        music.startIfIdle();
    }
    ~PlayingMusic() {
        std::error_code ignored;
        if (!saved_.empty()) std::filesystem::current_path(saved_, ignored);
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    }
    bool playing() { return music.isActive(); }

    glyph::MusicStream music;

private:
    std::string dir_;
    std::string saved_;
};

void StartIfIdleWhilePlaying(benchmark::State& state) {
    PlayingMusic player;
    if (!player.playing()) {
        state.SkipWithError("no music playing (is sox installed?)");
        return;
    }
    for (auto _ : state) player.music.startIfIdle();
    if (!player.playing()) state.SkipWithError("the music stopped during the run");
}
BENCHMARK(StartIfIdleWhilePlaying);

// CPU time of the threads whose name starts with "SDLAudio", in
// nanoseconds, from the scheduler's per-thread statistics.
double audioThreadCpuNanoseconds() {
    double total = 0.0;
    DIR* tasks = opendir("/proc/self/task");
    if (tasks == nullptr) return 0.0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] == '.') continue;
        const std::string task = std::string("/proc/self/task/") + entry->d_name;
        std::string name;
        std::getline(std::ifstream(task + "/comm"), name);
        if (name.rfind("SDLAudio", 0) != 0) continue;
        double onCpu = 0.0;
        std::ifstream(task + "/schedstat") >> onCpu;
        total += onCpu;
    }
    closedir(tasks);
    return total;
}

// One iteration listens for two seconds; the counter is the audio
// thread's CPU time over that wall time, in percent of one core.
void AudioThreadCpuShare(benchmark::State& state) {
    PlayingMusic player;
    if (!player.playing()) {
        state.SkipWithError("no music playing (is sox installed?)");
        return;
    }
    double cpu = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const double cpuBefore = audioThreadCpuNanoseconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        wall += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count();
        cpu += audioThreadCpuNanoseconds() - cpuBefore;
    }
    state.counters["audio_thread_cpu_percent"] = wall > 0.0 ? 100.0 * cpu / wall : 0.0;
}
BENCHMARK(AudioThreadCpuShare)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
