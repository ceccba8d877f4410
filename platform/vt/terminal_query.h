// The one question put to a terminal at start-up, as bytes, and its answers
// as the console call gives them. The answers come back among the keys and
// are taken out by the input decoder (input_decoder.h); the primary device
// attributes are asked last, because every terminal answers them and
// answers in order: once their reply is in, every other answer is in too,
// or will never come.
#pragma once

#include <string>

#include "platform/terminal_pixels.h"
#include "platform/vt/input_decoder.h"

namespace glyph::term {

// The bytes that ask the questions (TERMINAL_ASK_*), ending with the
// primary device attributes.
std::string terminalQueryBytes(DWORD questions);

// The answers as far as they came in; cells is the terminal's size in
// cells, for a text area given in pixels instead of a cell.
TerminalGraphicsInfo graphicsInfoOf(const TerminalReplies& replies, int columns, int rows);

}  // namespace glyph::term
