// The page's terminal: the same buffer rules and damage-based encoding as a
// POSIX terminal, with the page's terminal emulator as the output. Every
// present reaches the page, even one that changes no cell, so the page knows
// which frame its terminal shows.
#include "platform/web/browser_terminal.h"

#include <string_view>

#include "platform/vt/cp437_unicode.h"
#include "platform/web/browser_host.h"

namespace glyph::web {

namespace {
// The standard DEC sequences that show and hide the terminal's cursor.
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";
// The browser tab's title is cut here, as a console's is.
constexpr size_t kMaxTitleBytes = 1024;

// Drops empty byte strings; refresh calls the host directly instead, so an empty frame still
// reaches the page.
void send(std::string_view bytes) {
    if (!bytes.empty()) glyph_host_write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
}  // namespace

// The page's terminal never changes size, so the encoder is told it once; the buffer size follows
// each activated buffer.
BrowserTerminal::BrowserTerminal() { encoder_.setTerminalSize(kTerminalColumns, kTerminalRows); }

term::ScreenBuffer* BrowserTerminal::createBuffer() {
    // Beyond kMaxBuffers no buffer is made; each buffer stays owned here, and its address is its
    // handle.
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    buffers_.push_back(std::make_unique<term::ScreenBuffer>(kTerminalColumns, kTerminalRows));
    return buffers_.back().get();
}

// A linear search by address; a handle that was never made here gives nullptr.
term::ScreenBuffer* BrowserTerminal::findBuffer(const void* handle) const {
    for (const auto& buffer : buffers_) {
        if (buffer.get() == handle) return buffer.get();
    }
    return nullptr;
}

void BrowserTerminal::activate(term::ScreenBuffer& buffer) {
    // setBufferSize forces a full repaint, so the refresh that follows sends the whole new buffer
    // rather than only what differs from the old one.
    active_ = &buffer;
    encoder_.setBufferSize(buffer.columns(), buffer.rows());
    refresh();
    applyCursor();
}

bool BrowserTerminal::resizeBuffer(term::ScreenBuffer& buffer, int columns, int rows) {
    // A failed resize leaves the encoder as it was; only the active buffer's new size reaches the
    // encoder.
    if (!buffer.resize(columns, rows)) return false;
    if (&buffer == active_) {
        encoder_.setBufferSize(columns, rows);
        refresh();
    }
    return true;
}

bool BrowserTerminal::writeCells(term::ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize,
                                 COORD sourceOrigin, SMALL_RECT& region) {
    // Writes to an inactive buffer only change memory; they appear when it is activated.
    if (!buffer.write(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

bool BrowserTerminal::writeGlyphCells(term::ScreenBuffer& buffer, const GlyphColorCell* source, COORD sourceSize,
                                      COORD sourceOrigin, SMALL_RECT& region) {
    if (!buffer.writeGlyphs(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

void BrowserTerminal::setCursor(term::ScreenBuffer& buffer, bool visible, DWORD size) {
    // Stored on the buffer even when it is inactive, so activate applies it later.
    buffer.cursorVisible = visible;
    buffer.cursorSize = size;
    if (&buffer == active_) applyCursor();
}

void BrowserTerminal::bufferInfo(const term::ScreenBuffer& buffer, CONSOLE_SCREEN_BUFFER_INFO& info) const {
    // The window is always 80 x 50, whatever the buffer's size: a 100 x 30 buffer reports dwSize
    // 100 x 30 but srWindow 0..79, 0..49, with the cursor at 0,0 and white text.
    const auto columns = static_cast<SHORT>(kTerminalColumns);
    const auto rows = static_cast<SHORT>(kTerminalRows);
    info.dwSize = COORD{static_cast<SHORT>(buffer.columns()), static_cast<SHORT>(buffer.rows())};
    info.dwCursorPosition = COORD{0, 0};
    info.wAttributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    info.srWindow = SMALL_RECT{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    info.dwMaximumWindowSize = COORD{columns, rows};
}

// The title is in the console's code page, like the cells; the tab shows
// each byte's code page 437 glyph.
void BrowserTerminal::setTitle(const char* title) {
    title_ = title;
    hasTitle_ = true;
    // title_ keeps the whole title; only its first kMaxTitleBytes bytes go to the tab, each as its
    // UTF-8 glyph.
    std::string text;
    for (size_t i = 0; i < title_.size() && i < kMaxTitleBytes; ++i) {
        const term::Utf8Glyph& glyph = term::cp437ToUtf8(static_cast<uint8_t>(title_[i]));
        text.append(glyph.bytes, glyph.length);
    }
    glyph_host_set_title(text.c_str());
}

void BrowserTerminal::refresh() {
    if (active_ == nullptr) return;
    const std::string_view bytes =
        encoder_.encode(active_->cells(), active_->trueColorCells(), active_->trueColorMarks(), active_->glyphCells());
    glyph_host_write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void BrowserTerminal::applyCursor() {
    if (active_ == nullptr) return;
    const int wanted = active_->cursorVisible ? 1 : 0;
    // cursorShown_ starts at -1, so the first call always sends a sequence.
    if (wanted == cursorShown_) return;
    cursorShown_ = wanted;
    send(wanted ? kShowCursor : kHideCursor);
}

BrowserTerminal& pageTerminal() {
    static BrowserTerminal terminal;
    return terminal;
}

}  // namespace glyph::web
