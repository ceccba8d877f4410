// Where a backend that shows the console on a terminal gets its keys: the
// bytes the terminal sends, which the console's input calls
// (console_input_calls.cpp, written once) turn into key and mouse events
// through the input decoder.
#pragma once

#include "platform/console_api.h"

namespace glyph::term {

class TerminalInput {
public:
    virtual ~TerminalInput() = default;

    // Copies waiting bytes without waiting: the count, 0 when none wait,
    // -1 when the input has ended for good (a hang-up).
    virtual int read(char* bytes, int capacity) = 0;
    // No keyboard at all, so nothing could end a program that waits for its
    // keys; checked before each read.
    virtual bool hasNoKeyboard() const = 0;
    // The interrupt key's signal arrived; checked after each read.
    virtual bool interruptRequested() const = 0;
    // The terminal's mouse reports, switched with the input's mode.
    virtual void setMouseReporting(bool on) = 0;
    // Waits up to ms for bytes to read (the terminal's answers to a query);
    // an input that cannot wait returns at once.
    virtual void waitForBytes(DWORD ms) { (void)ms; }
};

// The backend's one source of input bytes.
TerminalInput& terminalInput();

}  // namespace glyph::term
