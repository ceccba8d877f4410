// A terminal emulator (libvterm) to read back what our bytes put on a
// screen: glyphs, colours as palette indices or 24-bit RGB, the alternate
// screen, cursor visibility, the title and any line that scrolled off the top.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace glyph::testing {

// Palette index of a colour: 0-15, kDefaultColour for the terminal's own,
// or kDirectColor for a 24-bit colour (its value in the Rgb field).
constexpr int kDefaultColour = -1;
constexpr int kDirectColor = -2;

struct EmulatedCell {
    char32_t glyph;
    int foreground;
    int background;
    uint32_t foregroundRgb;  // 0x00RRGGBB, for a direct colour only
    uint32_t backgroundRgb;
};

class EmulatedTerminal {
public:
    EmulatedTerminal(int columns, int rows);
    ~EmulatedTerminal();
    EmulatedTerminal(const EmulatedTerminal&) = delete;
    EmulatedTerminal& operator=(const EmulatedTerminal&) = delete;

    void feed(std::string_view bytes);
    void resize(int columns, int rows);

    EmulatedCell cell(int x, int y) const;
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    bool isAlternateScreen() const { return alternateScreen_; }
    // How many times the alternate screen was switched on.
    int alternateScreenEntries() const { return alternateScreenEntries_; }
    bool isCursorVisible() const { return cursorVisible_; }
    const std::string& title() const { return title_; }
    int scrolledLines() const { return scrolledLines_; }

private:
    static int onSetProperty(int property, void* value, void* user);
    static int onPushLine(int columns, const void* cells, void* user);

    VTerm* vterm_;
    VTermScreen* screen_;
    int columns_;
    int rows_;
    bool alternateScreen_ = false;
    int alternateScreenEntries_ = 0;
    bool cursorVisible_ = true;
    std::string title_;
    int scrolledLines_ = 0;
};

// The palette index a terminal shows for a console colour (0-15).
int paletteIndexOfConsoleColour(int consoleColour);

}  // namespace glyph::testing
