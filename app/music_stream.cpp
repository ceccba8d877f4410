// The start sequence over the audio library's calls. Results the sequence
// does not need are ignored on purpose: a failed init or play must not keep
// the next attempt from running.
#include "app/music_stream.h"

#include "platform/audio_api.h"
#include "synth/soundtrack.h"

namespace glyph {

const char* const musicFileName = "Qorvu - Lintavel.ogg";

namespace {
constexpr DWORD kRequiredVersion = 2;
constexpr int kDefaultDevice = 1;
constexpr DWORD kOutputRate = 44100;
constexpr DWORD kBytesPerFrame = 4;  // 16-bit stereo

// The audio layer's callback: the piece's next samples, and the end once it
// has none left.
DWORD renderSoundtrack(HSTREAM, void* buffer, DWORD length, void* user) {
    auto* piece = static_cast<synth::Soundtrack*>(user);
    const int32_t wanted = static_cast<int32_t>(length / kBytesPerFrame);
    const int32_t made = piece->render(static_cast<int16_t*>(buffer), wanted);
    const DWORD bytes = static_cast<DWORD>(made) * kBytesPerFrame;
    return made < wanted ? (bytes | BASS_STREAMPROC_END) : bytes;
}
}  // namespace

// BASS_Free first: after it the audio layer no longer calls into the piece,
// which goes with the members.
MusicStream::MusicStream() = default;

MusicStream::~MusicStream() { BASS_Free(); }

bool MusicStream::initAudio() {
    if (BASS_GetVersion() != kRequiredVersion) return false;
    BASS_Init(kDefaultDevice, kOutputRate, 0, nullptr, nullptr);
    return true;
}

bool MusicStream::open(const char* fileName) {
    handle = BASS_StreamCreateFile(FALSE, fileName, 0, 0, 0);
    return handle != 0;
}

bool MusicStream::openBuiltIn(uint32_t fromMs) {
    if (!soundtrack_) soundtrack_ = std::make_unique<synth::Soundtrack>();
    soundtrack_->startAt(static_cast<int32_t>(static_cast<uint64_t>(fromMs) * synth::Soundtrack::kSampleRate / 1000));
    handle = BASS_StreamCreate(synth::Soundtrack::kSampleRate, synth::Soundtrack::kChannels, 0, &renderSoundtrack,
                               soundtrack_.get());
    return handle != 0;
}

void MusicStream::play() {
    if (handle != 0) BASS_StreamPlay(handle, FALSE, 0);
}

bool MusicStream::isActive() { return BASS_ChannelIsActive(handle) != 0; }

namespace {
QWORD bytesOf(uint32_t milliseconds) {
    // 16-bit stereo at the output rate: 4 bytes per sample frame.
    return static_cast<QWORD>(milliseconds) * kOutputRate * 4 / 1000;
}
}  // namespace

void MusicStream::pause() {
    if (handle != 0) BASS_ChannelPause(handle);
}

void MusicStream::resume() {
    if (handle != 0) BASS_ChannelPlay(handle, FALSE);
}

void MusicStream::moveTo(uint32_t milliseconds) {
    if (handle != 0 && isActive()) {
        BASS_ChannelSetPosition(handle, bytesOf(milliseconds), BASS_POS_BYTE);
    } else {
        firstStartMs = milliseconds;
    }
}

void MusicStream::startIfIdle() {
    if (isActive()) return;
    if (!initAudio()) return;
    const bool fromFile = source != MusicSource::BuiltIn && open(fileName.c_str());
    if (!fromFile) {
        // The built-in piece is made from where the flight is: no seek.
        if (source == MusicSource::File || !openBuiltIn(firstStartMs)) return;
        play();
        firstStartMs = 0;
        return;
    }
    play();
    if (firstStartMs != 0 && handle != 0) {
        BASS_ChannelSetPosition(handle, bytesOf(firstStartMs), BASS_POS_BYTE);
    }
    firstStartMs = 0;
}

}  // namespace glyph
