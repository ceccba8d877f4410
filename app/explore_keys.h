// The explore mode's keys: one table binds every key and says what it does,
// so the bindings, the help line and the usage text cannot disagree.
#pragma once

#include <cstdint>
#include <string>

#include "platform/console_api.h"

namespace glyph {

enum class ExploreAction : uint8_t {
    None,
    Quit,
    Pause,
    SeekBack,
    SeekForward,
    StepBack,
    StepForward,
    TurnLeft,
    TurnRight,
    LookUp,
    LookDown,
    Forward,
    Back,
    SlideLeft,
    SlideRight,
    Rise,
    Sink,
    Faster,
    Slower,
    ReturnToPath,
    Help,
};

// What a key press does; None for a release or an unbound key. Printable
// keys are matched by their character (either case), the others by their
// virtual key code.
ExploreAction actionOfKey(const KEY_EVENT_RECORD& key);

// The keys on one line, at most 80 characters, for the bottom of the picture.
const char* exploreHelpLine();
// The keys for --help, one binding a line, indented by two blanks.
std::string exploreKeysUsage();

}  // namespace glyph
