// Fuzz target of the terminal input decoder: any bytes, cut into reads at
// the places the input's own bytes choose and spread over time, must
// decode without a fault, keep no more than one unfinished sequence of
// bounded length, give only key and mouse events, and keep the terminal's
// answers among them within their bounds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/vt/input_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    glyph::term::InputDecoder decoder;
    DWORD now = 0xFFFFFF00u;  // the clock wraps on the way
    size_t at = 0;
    while (at < size) {
        // Each read: a length byte, then up to that many bytes.
        const size_t length = std::min<size_t>(data[at] % 17, size - at - 1);
        decoder.feed(reinterpret_cast<const char*>(data + at + 1), length, now);
        at += 1 + length;
        now += data[at - 1] % 64;
        decoder.expire(now);
        INPUT_RECORD record;
        while (decoder.pop(record)) {
            if (record.EventType != KEY_EVENT && record.EventType != MOUSE_EVENT) std::abort();
        }
    }
    decoder.expire(now + glyph::term::InputDecoder::kEscapeWaitMs);
    if (decoder.hasPending()) std::abort();
    const glyph::term::TerminalReplies& replies = decoder.replies();
    if (replies.version.size() > 63 || replies.cellWidth < 0 || replies.cellHeight < 0 || replies.colorRegisters < 0)
        std::abort();
    return 0;
}
