// Terminal input bytes into console input events: keys, including the
// escape sequences of arrows and editing keys, and mouse reports in the SGR
// form (ESC [ < b ; x ; y M) and the legacy one (ESC [ M b x y). Reads may
// split a sequence anywhere; the rest is kept until the next bytes come.
// A lone ESC cannot be told from the start of a sequence until a moment
// has passed without more bytes: expire() turns it into the Escape key
// then. The terminal's answers to a query (terminal_query.h) come in
// among the keys: they are taken out here and kept as replies, never
// keys, whenever they arrive. No terminal call, so it runs in tests as it
// runs live.
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/console_api.h"

namespace glyph::term {

// The answers a terminal gave, as far as they came in; 0 or empty where
// none came.
struct TerminalReplies {
    bool primaryAttributes = false;  // CSI ? ... c: every answer asked before it is in
    bool sixel = false;              // attribute 4 among them
    bool kittyAnswered = false;      // APC G i=<query id>; ... ST
    bool kittyGraphics = false;      // ... and it said OK
    int cellWidth = 0;               // CSI 6 ; height ; width t
    int cellHeight = 0;
    int areaWidth = 0;               // CSI 4 ; height ; width t
    int areaHeight = 0;
    int colorRegisters = 0;          // CSI ? 1 ; 0 ; count S
    std::string version;             // DCS > | text ST
};

class InputDecoder {
public:
    // Terminals send a sequence in one write; a person cannot type ESC
    // and the next key within this time.
    static constexpr DWORD kEscapeWaitMs = 40;
    // An escape sequence longer than this is noise and is dropped.
    static constexpr size_t kLongestSequence = 64;
    // The same for a control string (DCS, APC, OSC ... ST).
    static constexpr size_t kLongestString = 1024;
    // The id the kitty graphics query asks about.
    static constexpr int kKittyQueryId = 7031;

    void feed(const char* bytes, size_t length, DWORD now);
    // An unfinished sequence older than kEscapeWaitMs: a lone ESC becomes
    // the Escape key, anything longer is dropped.
    void expire(DWORD now);
    bool hasPending() const { return !pending_.empty(); }

    size_t eventCount() const { return events_.size(); }
    bool pop(INPUT_RECORD& record);

    const TerminalReplies& replies() const { return replies_; }
    void clearReplies() { replies_ = TerminalReplies{}; }

private:
    void decodePending();
    // Length of the sequence at the start of pending_ once it is complete,
    // 0 while more bytes are needed.
    size_t completeSequence();
    size_t completeString();
    void emitSequence(const std::string& sequence);
    // True when the CSI sequence's parameters and final byte are an answer.
    bool takeReply(const std::string& parameters, char final);
    void takeString(const std::string& sequence);
    void emitKey(WORD virtualKey, char character, DWORD controls = 0);
    void emitMouse(int button, int column, int row, bool release);

    std::string pending_;
    DWORD pendingSince_ = 0;
    std::deque<INPUT_RECORD> events_;
    TerminalReplies replies_;
};

}  // namespace glyph::term
