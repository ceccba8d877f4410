// The terminal behind the console and window calls: what a backend that
// shows the console on a terminal (a POSIX terminal, the web page's
// emulator) answers, so the calls themselves are written once
// (console_calls.cpp). Screen buffers live in memory; handles are their
// addresses, and a handle that is no buffer of this terminal is refused.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console_api.h"
#include "platform/terminal_colors.h"
#include "platform/terminal_pixels.h"
#include "platform/vt/screen_buffer.h"

namespace glyph::term {

class ConsoleTerminal {
public:
    static constexpr size_t kMaxBuffers = 64;

    virtual ~ConsoleTerminal() = default;

    // Null when the buffer limit is reached.
    virtual ScreenBuffer* createBuffer() = 0;
    // The buffer a handle stands for, or null for any other value.
    virtual ScreenBuffer* findBuffer(const void* handle) const = 0;

    // Shows the buffer on the terminal.
    virtual void activate(ScreenBuffer& buffer) = 0;
    virtual bool resizeBuffer(ScreenBuffer& buffer, int columns, int rows) = 0;
    virtual bool writeCells(ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin,
                            SMALL_RECT& region) = 0;
    // False, with nothing written, where the terminal has no 24-bit cells.
    virtual bool writeTrueColorCells(ScreenBuffer& buffer, const TrueColorCell* source, COORD sourceSize,
                                     COORD sourceOrigin, SMALL_RECT& region) = 0;
    // False, with nothing written, where the terminal cannot draw the glyphs.
    virtual bool writeGlyphCells(ScreenBuffer& buffer, const GlyphColorCell* source, COORD sourceSize,
                                 COORD sourceOrigin, SMALL_RECT& region) = 0;
    virtual void setCursor(ScreenBuffer& buffer, bool visible, DWORD size) = 0;
    // How console colours are written; false where the terminal has no
    // choice to make.
    virtual bool setColorForm(TerminalColorForm form) = 0;
    // The buffer's size, and the terminal's as the window onto it.
    virtual void bufferInfo(const ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const = 0;

    virtual void setTitle(const char* title) = 0;
    virtual const std::string& title() const = 0;
    virtual bool hasTitle() const = 0;
    // Maximise, restore or minimise the window, where the terminal supports
    // the request; other commands are ignored.
    virtual void sendWindowCommand(int command) = 0;

    // Pictures as pixels: the terminals that draw none keep these.
    // Writes a query's bytes to the terminal: false where there is none to ask.
    virtual bool sendQuery(std::string_view bytes) {
        (void)bytes;
        return false;
    }
    // The terminal's size in cells now.
    virtual void terminalCells(int& columns, int& rows) const { columns = rows = 0; }
    // What the terminal answered, kept for the pictures: its cell size (where
    // its window size gives no pixels) and its sixel colour registers.
    virtual void noteGraphics(const TerminalGraphicsInfo& info) { (void)info; }
    // One cell in pixels, or false where the terminal has not said.
    virtual bool cellPixels(COORD& cell) const {
        (void)cell;
        return false;
    }
    // Shows the pixels over the buffer's cells (WriteConsoleOutputPixels).
    virtual bool writePixels(ScreenBuffer& buffer, PixelProtocol protocol, const uint32_t* pixels, COORD size,
                             COORD cell, COORD offset) {
        (void)buffer, (void)protocol, (void)pixels, (void)size, (void)cell, (void)offset;
        return false;
    }
};

// The backend's one terminal behind the console calls.
ConsoleTerminal& consoleTerminal();

// Called first by every CreateConsoleScreenBuffer: where a console program
// without a console would fail to start, the backend ends the process here.
void requireConsoleOutput();

// SetConsoleMode on the handle of the backend's input (GetStdHandle's
// STD_INPUT_HANDLE): true when the handle was that input and the mode was
// taken; false for any other handle, which is then a screen buffer's.
bool setConsoleInputMode(HANDLE handle, DWORD mode);

}  // namespace glyph::term
