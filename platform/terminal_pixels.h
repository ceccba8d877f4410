// Pictures as real pixels on terminals that draw images (the sixel and the
// kitty graphics protocols), and the one bounded question to the terminal
// that tells whether it does and how large its cells are in pixels. The
// Windows console and the web page draw no images: there these calls report
// so and the pictures stay in glyphs.
#pragma once

#include <cstdint>

#include "platform/console_api.h"

enum class PixelProtocol {
    Sixel,
    Kitty,
};

// What QueryTerminalGraphics asks; any combination.
constexpr DWORD TERMINAL_ASK_GRAPHICS = 0x1;  // kitty graphics, sixel, sixel colour registers
constexpr DWORD TERMINAL_ASK_CELL_SIZE = 0x2;  // the cell and text area sizes in pixels
constexpr DWORD TERMINAL_ASK_VERSION = 0x4;    // the terminal's name and version

// The terminal's answers; a question without an answer leaves its field 0
// (or empty).
struct TerminalGraphicsInfo {
    BOOL answered;          // the terminal answered within the time allowed
    BOOL sixel;             // sixel graphics among its primary device attributes
    BOOL kitty;             // the kitty graphics query came back OK
    DWORD colorRegisters;   // sixel colour registers it reported
    COORD cellPixels;       // one cell in pixels
    char version[64];       // its name and version (XTVERSION), NUL-terminated
};

// Asks the terminal and waits for the answers no longer than
// kTerminalQueryMs; the answers are taken out of the key input, and one
// arriving later is dropped there. FALSE, with *info zeroed, when nothing
// came back in time or there is no terminal to ask. Call before the console
// is opened.
constexpr DWORD kTerminalQueryMs = 150;
BOOL QueryTerminalGraphics(DWORD questions, TerminalGraphicsInfo* info);

// The size of one of the terminal's cells in pixels, as it is now: FALSE
// where the terminal has not said.
BOOL GetConsoleCellPixels(HANDLE console, COORD* cellPixels);

// Shows size.X x size.Y pixels (0x00RRGGBB, row-major) over the screen
// buffer's cells, its top-left corner offset pixels inside the cell at
// cell, drawn in the protocol given; it replaces the picture shown before
// and stays until the next one, or until the buffer's picture is cleared
// with a size of 0 x 0. FALSE, with nothing shown, where the console does
// not draw that protocol or the picture does not fit its cells.
BOOL WriteConsoleOutputPixels(HANDLE console, PixelProtocol protocol, const uint32_t* pixels, COORD size, COORD cell,
                              COORD offset);
