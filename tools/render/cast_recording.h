// A recording of the flight as the player's terminal receives it: the
// chosen frames' presents on the player's clock, each encoded by the
// player's own terminal encoder for an 80 x 50 terminal and written as one
// asciicast output event. In a mode without dither phases (true colour,
// finer glyphs) the player writes a frame's picture once, at the frame's
// first present, and so does the recording.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/vt/terminal_encoder.h"
#include "tools/render/asciicast.h"
#include "tools/render/console_picture.h"
#include "tools/render/flight_session.h"
#include "tools/render/present_schedule.h"
#include "tools/render/terminal_picture.h"

namespace glyph::tools {

class CastRecording {
public:
    // Blend records every present, the dither flipping as it does live;
    // odd or even records one present per frame in that phase. The player's
    // loop ends at the scene's frame limit.
    CastRecording(const std::filesystem::path& path, Phase phase, int32_t frameLimit, PictureMode mode = {});

    std::string open();
    // Records the presents from `capture`'s frame up to (not including) the
    // frame `nextFrame`, the next one chosen; the last chosen frame passes
    // its own number + 1. Captures come in increasing frame order. A mode
    // without dither phases records `picture`, built from the capture's frame.
    std::string add(const FrameCapture& capture, int32_t nextFrame, const TerminalPicture* picture = nullptr);
    std::string finish();

private:
    std::string record(const FrameCapture& capture, const TerminalPicture* picture, bool oddPhase, int64_t atMs);

    AsciicastWriter writer_;
    Phase phase_;
    bool dithered_;
    term::TerminalEncoder encoder_;
    PresentSchedule schedule_;
    std::optional<PresentSlot> pending_;
    std::optional<int64_t> originMs_;
    std::vector<CHAR_INFO> cells_;
};

}  // namespace glyph::tools
