// Turns a console screen buffer into the bytes that bring a terminal up to
// date: UTF-8 glyphs and 16-colour SGR for the cells that changed since the
// last frame, clipped to the terminal, as one synchronized update. Pure (no
// file descriptors), so it is tested against a terminal emulator and measured.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/console_api.h"

namespace glyph::term {

class TerminalEncoder {
public:
    TerminalEncoder();

    // The screen buffer's size in cells; allocates here (never per frame)
    // and forces a full repaint. Sizes below 1 count as 0.
    void setBufferSize(int columns, int rows);
    // The terminal's size in cells. A change forces a full repaint, which
    // clears the terminal first so nothing of the old layout stays behind.
    void setTerminalSize(int columns, int rows);
    // Forgets what the terminal shows: the next frame repaints everything.
    void invalidate() { fullRepaint_ = true; }

    // The bytes for one frame of columns x rows cells (the buffer size),
    // valid until the next call; empty when the terminal already shows it.
    std::string_view encode(const CHAR_INFO* cells);

    int bufferColumns() const { return columns_; }
    int bufferRows() const { return rows_; }

    // The console's colour order (blue 1, green 2, red 4) in ANSI order
    // (red 1, green 2, blue 4); the intensity bit is not part of it.
    static int ansiColour(int consoleColour) {
        return ((consoleColour & 1) << 2) | (consoleColour & 2) | ((consoleColour & 4) >> 2);
    }

private:
    // The terminal's state while one frame is encoded; -1 when unknown.
    struct TerminalState {
        int cursorX = -1;
        int cursorY = -1;
        int foreground = -1;
        int background = -1;
    };

    // The changed cells of one row, written left to right or colour by
    // colour; the frame keeps whichever came out shorter.
    void writeRowInOrder(const CHAR_INFO* row, int y, int changedCount);
    void writeRowByColour(const CHAR_INFO* row, int y, int changedCount);
    void writeCell(const CHAR_INFO& cell, int x, int y);
    void moveTo(int x, int y);
    void setColours(int foreground, int background);
    void put(std::string_view bytes);
    void putNumber(int value);

    int columns_ = 0;
    int rows_ = 0;
    int terminalColumns_ = 0;
    int terminalRows_ = 0;
    bool fullRepaint_ = true;
    bool clearFirst_ = true;
    // What the terminal shows per cell: glyph byte | attribute low byte << 8.
    std::unique_ptr<uint16_t[]> shown_;
    // Columns of the changed cells of the row being written, and a mark
    // per column for the colour-by-colour pass.
    std::unique_ptr<int[]> changed_;
    std::unique_ptr<bool[]> written_;
    std::unique_ptr<char[]> output_;
    size_t capacity_ = 0;
    char* cursor_ = nullptr;
    TerminalState state_;
    int colourChanges_ = 0;
};

}  // namespace glyph::term
