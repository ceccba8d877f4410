// Times start at the first recorded present; the phase of every present is
// the player's, counted from the loop's very first pass, so a recording of
// any frame range shows exactly the cells the player shows at those times.
#include "tools/render/cast_recording.h"

#include "app/flight.h"
#include "console/console_setup.h"

namespace glyph::tools {

namespace {
constexpr char kLowerHalfBlock = static_cast<char>(220);
// The player hides the cursor right after its first present.
constexpr std::string_view kHideCursor = "\x1b[?25l";
}  // namespace

CastRecording::CastRecording(const std::filesystem::path& path, Phase phase, int32_t frameLimit, PictureMode mode)
    : writer_(path), phase_(phase), dithered_(hasDitherPhases(mode)), schedule_(frameLimit), cells_(kConsoleCells) {
    encoder_.setBufferSize(kConsoleColumns, kConsoleRows);
    encoder_.setTerminalSize(kConsoleColumns, kConsoleRows);
    encoder_.setColorForm(colorFormOf(mode.color));
    for (CHAR_INFO& cell : cells_) {
        cell.Char.UnicodeChar = 0;
        cell.Char.AsciiChar = kLowerHalfBlock;
    }
}

std::string CastRecording::open() { return writer_.open(kConsoleColumns, kConsoleRows, kWindowTitle); }

std::string CastRecording::record(const FrameCapture& capture, const TerminalPicture* picture, bool oddPhase,
                                  int64_t atMs) {
    const bool first = !originMs_.has_value();
    if (first) originMs_ = atMs;
    std::string bytes;
    if (dithered_ || picture == nullptr) {
        const std::vector<uint16_t>& attributes = oddPhase ? capture.oddAttributes : capture.evenAttributes;
        for (int32_t i = 0; i < kConsoleCells; ++i) cells_[i].Attributes = attributes[i];
        bytes = encoder_.encode(cells_.data());
    } else {
        bytes = picture->encode(encoder_);
    }
    if (first) bytes += kHideCursor;
    if (bytes.empty()) return {};  // the terminal already shows it
    return writer_.output(atMs - *originMs_, bytes);
}

std::string CastRecording::add(const FrameCapture& capture, int32_t nextFrame, const TerminalPicture* picture) {
    bool recorded = false;
    for (;;) {
        std::optional<PresentSlot> slot = pending_ ? pending_ : schedule_.next();
        pending_.reset();
        if (!slot) return {};
        if (slot->frame < capture.frameNumber) continue;
        if (slot->frame >= nextFrame) {
            pending_ = slot;
            return {};
        }
        if (phase_ == Phase::Blend && dithered_) {
            if (std::string message = record(capture, picture, slot->oddPhase, slot->atMs); !message.empty()) {
                return message;
            }
        } else if (!recorded) {
            recorded = true;
            if (std::string message = record(capture, picture, phase_ == Phase::Odd, slot->atMs); !message.empty()) {
                return message;
            }
        }
    }
}

std::string CastRecording::finish() { return writer_.finish(); }

}  // namespace glyph::tools
