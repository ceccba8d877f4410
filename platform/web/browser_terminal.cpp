// The page's terminal: the same buffer rules and damage-based encoding as a
// POSIX terminal, with the page's terminal emulator as the output. Every
// present reaches the page, even one that changes no cell, so the page knows
// which frame its terminal shows.
#include "platform/web/browser_terminal.h"

#include <string_view>

#include "platform/web/browser_host.h"

namespace glyph::web {

namespace {
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr std::string_view kHideCursor = "\x1b[?25l";

void send(std::string_view bytes) {
    if (!bytes.empty()) glyph_host_write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
}  // namespace

BrowserTerminal::BrowserTerminal() { encoder_.setTerminalSize(kTerminalColumns, kTerminalRows); }

term::ScreenBuffer* BrowserTerminal::createBuffer() {
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    // The console's default buffer size, until the caller sets its own.
    buffers_.push_back(std::make_unique<term::ScreenBuffer>(kTerminalColumns, kTerminalRows));
    return buffers_.back().get();
}

term::ScreenBuffer* BrowserTerminal::findBuffer(const void* handle) const {
    for (const auto& buffer : buffers_) {
        if (buffer.get() == handle) return buffer.get();
    }
    return nullptr;
}

void BrowserTerminal::activate(term::ScreenBuffer& buffer) {
    active_ = &buffer;
    encoder_.setBufferSize(buffer.columns(), buffer.rows());
    refresh();
    applyCursor();
}

bool BrowserTerminal::resizeBuffer(term::ScreenBuffer& buffer, int columns, int rows) {
    if (!buffer.resize(columns, rows)) return false;
    if (&buffer == active_) {
        encoder_.setBufferSize(columns, rows);
        refresh();
    }
    return true;
}

bool BrowserTerminal::writeCells(term::ScreenBuffer& buffer, const CHAR_INFO* source, COORD sourceSize,
                                 COORD sourceOrigin, SMALL_RECT& region) {
    if (!buffer.write(source, sourceSize, sourceOrigin, region)) return false;
    if (&buffer == active_) refresh();
    return true;
}

void BrowserTerminal::setCursor(term::ScreenBuffer& buffer, bool visible, DWORD size) {
    buffer.cursorVisible = visible;
    buffer.cursorSize = size;
    if (&buffer == active_) applyCursor();
}

void BrowserTerminal::refresh() {
    if (active_ == nullptr) return;
    const std::string_view bytes = encoder_.encode(active_->cells());
    glyph_host_write(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void BrowserTerminal::applyCursor() {
    if (active_ == nullptr) return;
    const int wanted = active_->cursorVisible ? 1 : 0;
    if (wanted == cursorShown_) return;
    cursorShown_ = wanted;
    send(wanted ? kShowCursor : kHideCursor);
}

BrowserTerminal& pageTerminal() {
    static BrowserTerminal terminal;
    return terminal;
}

}  // namespace glyph::web
