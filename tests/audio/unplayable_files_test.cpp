// Files that are not a playable Ogg: no stream, no crash, no wait. Where the
// decoder accepts the data (the tail cut off, another format), the handle
// must be one that plays what there is and ends. Only regular files are
// music: a FIFO or a device is refused without being read.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "platform/music_file_check.h"
#include "tests/audio/audio_device_fixture.h"

namespace glyph::testing {
namespace {

using namespace std::chrono_literals;

enum class Outcome { NoStream, NoStreamOrPlaysAndEnds };

struct BadFile {
    const char* name;
    Outcome outcome;
    // What the check of a named music file says of it; null: it passes (its
    // headers are whole).
    const char* refusal;
    // Writes the file (or leaves it missing) from a real piece's bytes.
    void (*make)(const std::string& path, const std::vector<unsigned char>& piece);
};

std::vector<unsigned char> head(const std::vector<unsigned char>& bytes, size_t count) {
    return std::vector<unsigned char>(bytes.begin(), bytes.begin() + static_cast<long>(std::min(count, bytes.size())));
}

const BadFile kBadFiles[] = {
    {"missing", Outcome::NoStream, "cannot open: No such file or directory",
     [](const std::string&, const std::vector<unsigned char>&) {}},
    {"zero bytes", Outcome::NoStream, "not an Ogg Vorbis file", [](const std::string& p, const std::vector<unsigned char>&) { writeBytes(p, {}); }},
    {"cut inside the headers", Outcome::NoStream, "not an Ogg Vorbis file",
     [](const std::string& p, const std::vector<unsigned char>& piece) { writeBytes(p, head(piece, 100)); }},
    {"cut in the middle", Outcome::NoStreamOrPlaysAndEnds, nullptr,
     [](const std::string& p, const std::vector<unsigned char>& piece) { writeBytes(p, head(piece, piece.size() / 2)); }},
    {"random bytes", Outcome::NoStream, "not an Ogg Vorbis file",
     [](const std::string& p, const std::vector<unsigned char>&) {
         std::mt19937 random(12345);
         std::vector<unsigned char> bytes(8192);
         for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
         writeBytes(p, bytes);
     }},
    {"Ogg signature, then junk", Outcome::NoStream, "not an Ogg Vorbis file",
     [](const std::string& p, const std::vector<unsigned char>& piece) {
         std::vector<unsigned char> bytes = head(piece, 4);
         bytes.resize(4096, 0xA5);
         writeBytes(p, bytes);
     }},
    {"a WAV file", Outcome::NoStreamOrPlaysAndEnds, "not an Ogg Vorbis file",
     [](const std::string& p, const std::vector<unsigned char>&) {
         runQuietly("sox -n -r 44100 -c 2 -b 16 -t wav '" + p + "' synth 0.3 sine 440");
     }},
    {"a directory", Outcome::NoStream, "a folder, not a regular file",
     [](const std::string& p, const std::vector<unsigned char>&) { std::filesystem::create_directory(p); }},
    // Nobody ever writes to it: an open that waits for a writer never returns.
    {"a FIFO", Outcome::NoStream, "a FIFO, not a regular file",
     [](const std::string& p, const std::vector<unsigned char>&) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); }},
    // Endless bytes: a decoder that kept looking for a page would never stop.
    {"a link to /dev/zero", Outcome::NoStream, "a character device, not a regular file",
     [](const std::string& p, const std::vector<unsigned char>&) { std::filesystem::create_symlink("/dev/zero", p); }},
};

TEST_F(AudioDeviceTest, UnplayableFilesGiveNoStreamOrPlayWhatTheyHold) {
    const std::vector<unsigned char> piece = readBytes(makePiece("good.ogg", 0.2, 2.0));
    ASSERT_GT(piece.size(), 1000u);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    // A call that blocks fails the run (SIGALRM) instead of hanging it.
    alarm(60);
    int index = 0;
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        const std::string path = dir.file("bad" + std::to_string(index++) + ".ogg");
        bad.make(path, piece);
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, path.c_str(), 0, 0, 0);
        if (bad.outcome == Outcome::NoStream) {
            EXPECT_EQ(stream, 0u);
        }
        if (stream == 0) {
            EXPECT_FALSE(BASS_StreamPlay(stream, FALSE, 0));
            EXPECT_EQ(BASS_ChannelIsActive(stream), 0u);
            continue;
        }
        EXPECT_TRUE(BASS_StreamPlay(stream, FALSE, 0)) << "a stream that does not play";
        EXPECT_GE(secondsUntilInactive(stream, 10s), 0.0) << "the stream never ended";
    }
    alarm(0);
    // A good file still plays after all of them.
    const HSTREAM good = BASS_StreamCreateFile(FALSE, dir.file("good.ogg").c_str(), 0, 0, 0);
    ASSERT_NE(good, 0u);
    EXPECT_TRUE(BASS_StreamPlay(good, FALSE, 0));
    EXPECT_TRUE(BASS_ChannelIsActive(good));
}

// A music file the user names is checked before the flight: each bad kind
// is refused with a reason, without waiting on a FIFO or reading a device
// without end; a good piece passes.
TEST_F(AudioDeviceTest, NamedMusicFilesAreCheckedWithAReason) {
    const std::vector<unsigned char> piece = readBytes(makePiece("good.ogg", 0.2, 2.0));
    ASSERT_GT(piece.size(), 1000u);
    EXPECT_EQ(musicFileRefusal(dir.file("good.ogg").c_str()), std::nullopt);
    alarm(60);
    int index = 0;
    for (const BadFile& bad : kBadFiles) {
        SCOPED_TRACE(bad.name);
        const std::string path = dir.file("checked" + std::to_string(index++) + ".ogg");
        bad.make(path, piece);
        const std::optional<std::string> refusal = musicFileRefusal(path.c_str());
        if (bad.refusal == nullptr) {
            EXPECT_EQ(refusal, std::nullopt);
        } else {
            EXPECT_EQ(refusal.value_or("(accepted)"), bad.refusal);
        }
    }
    alarm(0);
}

}  // namespace
}  // namespace glyph::testing
