// Which cells of a row differ from what the terminal shows, and
// which have the same colours as their left neighbour, as bit masks (bit x
// of word x / 64); what the terminal shows is brought up to date on the way.
// Four cells at a time with SSE2, the baseline of x86-64 (WebAssembly SIMD
// in the web build); one at a time elsewhere.
#pragma once

#include <cstdint>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"

namespace glyph::term::row {

// What the terminal shows for a console cell: its glyph byte and the low
// byte of its attribute.
inline uint64_t shownKeyOf(const CHAR_INFO& cell) {
    return static_cast<uint8_t>(cell.Char.AsciiChar) | (cell.Attributes & 0xFFu) << 8;
}

// What the terminal shows for a true-colour cell: a mark above both of its
// colours, so it never equals a console cell's key.
inline uint64_t shownKeyOf(const TrueColorCell& cell) {
    return uint64_t{1} << 48 | uint64_t{cell.lower & 0xFFFFFFu} << 24 | (cell.upper & 0xFFFFFFu);
}

// The words of a row's masks: one bit a cell and a last word that is all
// zero, so a search for the end of a run always stops.
constexpr int maskWordsFor(int columns) { return columns / 64 + 1; }

// Fills maskWordsFor(columns) words of each mask. With `everyCell`, every
// cell counts as changed (a repaint).
void findRowChanges(const CHAR_INFO* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours);
// The same for a row of true-colour cells only.
void findRowChanges(const TrueColorCell* cells, int columns, uint64_t* shown, bool everyCell, uint64_t* changed,
                    uint64_t* sameColours);

}  // namespace glyph::term::row
