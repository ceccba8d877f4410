// glyphmotor-soundtrack: writes the player's built-in piece to a sound file
// (WAV, or Ogg Vorbis for a name ending in .ogg) so it can be listened to and
// measured, and says how long the rendering took.
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "synth/soundtrack.h"

namespace {

void usage(std::FILE* out) {
    std::fputs(
        "Usage: glyphmotor-soundtrack [--seconds N] FILE\n"
        "\n"
        "Writes the player's built-in soundtrack (44.1 kHz, 16-bit stereo), the\n"
        "piece heard when \"Qorvu - Lintavel.ogg\" is absent, to FILE: Ogg Vorbis when\n"
        "its name ends in .ogg, WAV otherwise. --seconds keeps only the first N\n"
        "seconds. Prints the length, the peak and the time the rendering took.\n",
        out);
}

// Why a name may not take the piece, or null: the rename would put a plain
// file in place of a device, a FIFO, a folder or a link (as root, /dev/null).
const char* refusalOf(const std::string& name) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0) return nullptr;
    if (S_ISREG(status.st_mode)) return nullptr;
    if (S_ISDIR(status.st_mode)) return "a folder, not a regular file";
    if (S_ISLNK(status.st_mode)) return "a symbolic link, not a regular file";
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return "a device, not a regular file";
    if (S_ISFIFO(status.st_mode)) return "a FIFO, not a regular file";
    return "not a regular file";
}

bool endsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string path;
    int64_t limitFrames = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
        if (arg == "--seconds") {
            char* end = nullptr;
            const long seconds = i + 1 < argc ? std::strtol(argv[i + 1], &end, 10) : -1;
            if (i + 1 >= argc || end == argv[i + 1] || *end != '\0' || seconds <= 0 || seconds > 100000) {
                std::fprintf(stderr, "glyphmotor-soundtrack: --seconds takes a whole number of seconds\n");
                return 2;
            }
            limitFrames = static_cast<int64_t>(seconds) * glyph::synth::Soundtrack::kSampleRate;
            ++i;
            continue;
        }
        if (arg.starts_with("-") || !path.empty()) {
            std::fprintf(stderr, "glyphmotor-soundtrack: unexpected argument %s\n", argv[i]);
            usage(stderr);
            return 2;
        }
        path = arg;
    }
    if (path.empty()) {
        usage(stderr);
        return 2;
    }

    const std::string partial = path + ".part";
    for (const std::string& name : {path, partial}) {
        if (const char* refusal = refusalOf(name)) {
            std::fprintf(stderr, "glyphmotor-soundtrack: %s: %s\n", name.c_str(), refusal);
            return 2;
        }
    }

    // A folder that cannot take the file is found before the seconds of
    // rendering, not after them.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string folderName = folder.empty() ? std::string(".") : folder.string();
    if (access(folderName.c_str(), W_OK | X_OK) != 0) {
        std::fprintf(stderr, "glyphmotor-soundtrack: %s: %s\n", folderName.c_str(), std::strerror(errno));
        return 1;
    }

    using glyph::synth::Soundtrack;
    const int64_t total = limitFrames >= 0 && limitFrames < Soundtrack::lengthFrames() ? limitFrames
                                                                                        : Soundtrack::lengthFrames();
    std::vector<int16_t> samples(static_cast<size_t>(total) * Soundtrack::kChannels);
    const auto start = std::chrono::steady_clock::now();
    Soundtrack piece;
    const int32_t rendered = piece.render(samples.data(), static_cast<int32_t>(total));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    SF_INFO info{};
    info.samplerate = Soundtrack::kSampleRate;
    info.channels = Soundtrack::kChannels;
    info.format = endsWith(path, ".ogg") ? (SF_FORMAT_OGG | SF_FORMAT_VORBIS) : (SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    // Written beside its name and renamed when complete, so the name never
    // holds part of a piece.
    SNDFILE* file = sf_open(partial.c_str(), SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "glyphmotor-soundtrack: %s: %s\n", path.c_str(), sf_strerror(nullptr));
        return 1;
    }
    const sf_count_t written = sf_writef_short(file, samples.data(), rendered);
    const int closed = sf_close(file);
    if (written != rendered || closed != 0 || std::rename(partial.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "glyphmotor-soundtrack: %s: could not write the whole piece\n", path.c_str());
        std::remove(partial.c_str());
        return 1;
    }
    int32_t peak = 0;
    for (const int16_t s : samples) peak = std::max<int32_t>(peak, s < 0 ? -s : s);
    std::printf("%s: %.2f s of sound, peak %d of 32767, rendered in %.2f s\n", path.c_str(),
                static_cast<double>(rendered) / Soundtrack::kSampleRate, peak, seconds);
    return 0;
}
