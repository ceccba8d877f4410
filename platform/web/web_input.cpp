// The page's keys. The plain flight never asks for them (it tests for a key
// with _kbhit, which the page answers itself); the explore mode reads its
// keys and mouse through the console's input calls
// (platform/vt/console_input_calls.cpp). The page queues what its terminal
// emulator sends and hands it over on each read, so nothing waits on the
// browser; a page's input never ends.
#include <cstdint>

#include "platform/vt/terminal_input.h"
#include "platform/web/browser_host.h"

namespace {

class PageInput final : public glyph::term::TerminalInput {
public:
    int read(char* bytes, int capacity) override {
        return static_cast<int>(
            glyph_host_read_input(reinterpret_cast<uint8_t*>(bytes), static_cast<size_t>(capacity)));
    }
    bool hasNoKeyboard() const override { return false; }
    bool interruptRequested() const override { return false; }
    void setMouseReporting(bool on) override {
        if (on == mouseOn_) return;
        mouseOn_ = on;
        glyph_host_set_mouse_reporting(on ? 1 : 0);
    }

private:
    bool mouseOn_ = false;
};

}  // namespace

namespace glyph::term {

TerminalInput& terminalInput() {
    static PageInput input;
    return input;
}

}  // namespace glyph::term
