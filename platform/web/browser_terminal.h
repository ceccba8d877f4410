// The terminal on the page behind the console calls: screen buffers held in
// memory, the active one sent to the page's terminal emulator through the
// same damage-based encoder as a POSIX terminal, and the cursor setting.
#pragma once

#include <memory>
#include <vector>

#include "platform/vt/screen_buffer.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::web {

// The page's terminal emulator is made this size and never resized: the
// page scales the font to the window instead.
constexpr int kTerminalColumns = 80;
constexpr int kTerminalRows = 50;

class BrowserTerminal {
public:
    static constexpr size_t kMaxBuffers = 64;

    BrowserTerminal();

    // Null when the buffer limit is reached.
    term::ScreenBuffer* createBuffer();
    // The buffer a handle stands for, or null for any other value.
    term::ScreenBuffer* findBuffer(const void* handle) const;

    void activate(term::ScreenBuffer& buffer);
    bool resizeBuffer(term::ScreenBuffer& buffer, int columns, int rows);
    bool writeCells(term::ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin,
                    SMALL_RECT& region);
    void setCursor(term::ScreenBuffer& buffer, bool visible, DWORD size);

private:
    // Brings the page's terminal up to date with the active buffer.
    void refresh();
    void applyCursor();

    std::vector<std::unique_ptr<term::ScreenBuffer>> buffers_;
    term::ScreenBuffer* active_ = nullptr;
    term::TerminalEncoder encoder_;
    int cursorShown_ = -1;  // what the terminal shows: 0 hidden, 1 visible, -1 unknown
};

// The one terminal of the page.
BrowserTerminal& pageTerminal();

}  // namespace glyph::web
