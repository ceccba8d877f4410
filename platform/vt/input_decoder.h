// Terminal input bytes into console input events: keys, including the
// escape sequences of arrows and editing keys, and mouse reports in the SGR
// form (ESC [ < b ; x ; y M) and the legacy one (ESC [ M b x y). Reads may
// split a sequence anywhere; the rest is kept until the next bytes come.
// A lone ESC cannot be told from the start of a sequence until a moment
// has passed without more bytes: expire() turns it into the Escape key
// then. No terminal call, so it runs in tests as it runs live.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/console_api.h"

namespace glyph::term {

class InputDecoder {
public:
    // Terminals send a sequence in one write; a person cannot type ESC
    // and the next key within this time.
    static constexpr DWORD kEscapeWaitMs = 40;
    // An escape sequence longer than this is noise and is dropped.
    static constexpr size_t kLongestSequence = 64;

    void feed(const char* bytes, size_t length, DWORD now);
    // An unfinished sequence older than kEscapeWaitMs: a lone ESC becomes
    // the Escape key, anything longer is dropped.
    void expire(DWORD now);
    bool hasPending() const { return !pending_.empty(); }

    size_t eventCount() const { return events_.size(); }
    bool pop(INPUT_RECORD& record);

private:
    void decodePending();
    // Length of the sequence at the start of pending_ once it is complete,
    // 0 while more bytes are needed.
    size_t completeSequence();
    void emitSequence(const std::string& sequence);
    void emitKey(WORD virtualKey, char character, DWORD controls = 0);
    void emitMouse(int button, int column, int row, bool release);

    std::string pending_;
    DWORD pendingSince_ = 0;
    std::deque<INPUT_RECORD> events_;
};

}  // namespace glyph::term
