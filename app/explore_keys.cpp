/*
 * Turns one console key event into an ExploreAction by scanning the single table kBindings twice:
 * first for entries bound to a virtual key code, then for entries bound to a character, compared
 * after folding A to Z to lower case. The first match wins, and anything unmatched or released
 * gives None. The help line and the usage text are fixed strings returned as they are.
 */
#include "app/explore_keys.h"

namespace glyph {

namespace {

// Each shown entry fills exactly one of character and virtualKey. Both lookups skip a zero field,
// so the unused field never matches.
struct KeyBinding {
    char character;   // 0: matched by virtualKey
    WORD virtualKey;  // 0: matched by character
    ExploreAction action;
};

// The byte a Ctrl-C press carries as a key event. The explore loop's console mode leaves processed
// input out, so the press arrives here instead of ending the process.
constexpr char kCtrlC = 3;

// '+' and '=' both map to Faster, and 'q', Escape and Ctrl-C all map to Quit.
constexpr KeyBinding kBindings[] = {
    {' ', 0, ExploreAction::Pause},
    {'[', 0, ExploreAction::SeekBack},
    {']', 0, ExploreAction::SeekForward},
    {',', 0, ExploreAction::StepBack},
    {'.', 0, ExploreAction::StepForward},
    {0, VK_LEFT, ExploreAction::TurnLeft},
    {0, VK_RIGHT, ExploreAction::TurnRight},
    {0, VK_UP, ExploreAction::LookUp},
    {0, VK_DOWN, ExploreAction::LookDown},
    {'w', 0, ExploreAction::Forward},
    {'s', 0, ExploreAction::Back},
    {'a', 0, ExploreAction::SlideLeft},
    {'d', 0, ExploreAction::SlideRight},
    {'r', 0, ExploreAction::Rise},
    {'f', 0, ExploreAction::Sink},
    {'+', 0, ExploreAction::Faster},
    {'=', 0, ExploreAction::Faster},  // + without the shift key
    {'-', 0, ExploreAction::Slower},
    {0, VK_BACK, ExploreAction::ReturnToPath},
    {'?', 0, ExploreAction::Help},
    {'q', 0, ExploreAction::Quit},
    {0, VK_ESCAPE, ExploreAction::Quit},
    {kCtrlC, 0, ExploreAction::Quit},
};

// Only ASCII A to Z are folded, so 'W' finds the 'w' entry. Other bytes, such as '?' and '+', pass
// through unchanged.
char lowerCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

ExploreAction actionOfKey(const KEY_EVENT_RECORD& key) {
    // A release returns None, so a press acts once. Held-key repeats come as further key-down
    // events, and each of them acts.
    if (!key.bKeyDown) return ExploreAction::None;
    // Keys with a code of their own first: Backspace and Escape also carry
    // a control character.
    for (const KeyBinding& binding : kBindings) {
        // Escape also carries character 27 and Backspace character 8. This pass finds their
        // entries before the character pass runs.
        if (binding.virtualKey != 0 && binding.virtualKey == key.wVirtualKeyCode) return binding.action;
    }
    const char character = lowerCase(key.uChar.AsciiChar);
    // Keys with no ASCII character, such as Shift alone or a function key, stop here as None.
    if (character == 0) return ExploreAction::None;
    for (const KeyBinding& binding : kBindings) {
        if (binding.character != 0 && binding.character == character) return binding.action;
    }
    return ExploreAction::None;
}

const char* exploreHelpLine() {
    return "Space pause [] seek ,. step arrows turn wasd rf move +- speed Bksp path q quit";
}

std::string exploreKeysUsage() {
    return "  Space             pause or resume the flight and its music\n"
           "  [ and ]           five seconds back or forward\n"
           "  , and .           one frame back or forward while paused\n"
           "  Left and Right    turn the view; Up and Down look up and down\n"
           "  w s, a d, r f     move forward and back, sideways, up and down\n"
           "  + and -           move faster or slower\n"
           "  Backspace         back to the flight's path\n"
           "  mouse             drag to turn the view, wheel to move\n"
           "  ?                 show or hide the keys at the bottom\n"
           "  q or Esc          end\n";
}

}  // namespace glyph
