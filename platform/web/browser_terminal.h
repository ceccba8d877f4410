// The terminal on the page behind the console calls: screen buffers held in
// memory, the active one sent to the page's terminal emulator through the
// same damage-based encoder as a POSIX terminal, and the cursor setting.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/vt/console_terminal.h"
#include "platform/vt/screen_buffer.h"
#include "platform/vt/terminal_encoder.h"

namespace glyph::web {

// The page's terminal emulator is made this size and never resized: the
// page scales the font to the window instead.
constexpr int kTerminalColumns = 80;
constexpr int kTerminalRows = 50;

class BrowserTerminal final : public term::ConsoleTerminal {
public:
    BrowserTerminal();

    // New buffers are the console's default size, until the caller sets its own.
    term::ScreenBuffer* createBuffer() override;
    term::ScreenBuffer* findBuffer(const void* handle) const override;

    void activate(term::ScreenBuffer& buffer) override;
    bool resizeBuffer(term::ScreenBuffer& buffer, int columns, int rows) override;
    bool writeCells(term::ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize, COORD sourceOrigin,
                    SMALL_RECT& region) override;
    void setCursor(term::ScreenBuffer& buffer, bool visible, DWORD size) override;
    // The page's terminal already shows the console's own palette for the
    // 16 colours, and 24-bit cells are not offered on the page: both report
    // that they change nothing, and the player keeps to the console's colours.
    bool writeTrueColorCells(term::ScreenBuffer&, const TrueColorCell*, COORD, COORD, SMALL_RECT&) override {
        return false;
    }
    // The page's terminal emulator draws the block elements and sextants
    // itself, so the finer glyphs need no font.
    bool writeGlyphCells(term::ScreenBuffer& buffer, const GlyphColorCell* source, COORD sourceSize,
                         COORD sourceOrigin, SMALL_RECT& region) override;
    bool setColorForm(TerminalColorForm) override { return false; }
    // The page's terminal is the window onto the buffer; it is always 80 x 50.
    void bufferInfo(const term::ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const override;

    // The tab's title.
    void setTitle(const char* title) override;
    const std::string& title() const override { return title_; }
    bool hasTitle() const override { return hasTitle_; }
    // The page always fits its terminal to the window, so every show
    // command is already in effect.
    void sendWindowCommand(int) override {}

private:
    // Brings the page's terminal up to date with the active buffer.
    void refresh();
    void applyCursor();

    std::vector<std::unique_ptr<term::ScreenBuffer>> buffers_;
    term::ScreenBuffer* active_ = nullptr;
    term::TerminalEncoder encoder_;
    int cursorShown_ = -1;  // what the terminal shows: 0 hidden, 1 visible, -1 unknown
    std::string title_;
    bool hasTitle_ = false;
};

// The one terminal of the page.
BrowserTerminal& pageTerminal();

}  // namespace glyph::web
