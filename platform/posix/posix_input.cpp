// The keys on a POSIX terminal: the terminal's bytes, read without waiting
// (platform/vt/console_input_calls.cpp turns them into events). A hang-up,
// an interrupt signal and an input that is no terminal each end the input;
// the terminal session turns the mouse reports off again on every way out.
#include "platform/posix/process_terminal.h"
#include "platform/posix/terminal_signals.h"
#include "platform/vt/terminal_input.h"

namespace {

class PosixInput final : public glyph::term::TerminalInput {
public:
    int read(char* bytes, int capacity) override { return glyph::term::processTerminal().readInput(bytes, capacity); }
    // No terminal on the input and no controlling one.
    bool hasNoKeyboard() const override { return !glyph::term::processTerminal().isInputTerminal(); }
    bool interruptRequested() const override { return glyph::term::isInterruptRequested(); }
    void setMouseReporting(bool on) override { glyph::term::processTerminal().setMouseReporting(on); }
    void waitForBytes(DWORD ms) override { glyph::term::processTerminal().waitForInput(static_cast<int>(ms)); }
};

}  // namespace

namespace glyph::term {

TerminalInput& terminalInput() {
    static PosixInput input;
    return input;
}

}  // namespace glyph::term
