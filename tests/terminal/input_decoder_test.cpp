// Terminal bytes into console input events: every binding the explore mode
// reads, mouse reports in both forms, sequences cut anywhere by the reads,
// and the Escape key told from the start of a sequence by time alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vt/input_decoder.h"

namespace glyph::term {
namespace {

// An event as text, so a table can hold what is expected: "key VK char",
// "mouse X,Y buttons flags" (the wheel as its signed distance).
std::string describe(const INPUT_RECORD& r) {
    // A key event is shown by its virtual-key code and its character as a signed int; anything
    // else is read as a mouse event. For example "w" gives "key 87 119".
    if (r.EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& k = r.Event.KeyEvent;
        return "key " + std::to_string(k.wVirtualKeyCode) + " " + std::to_string(static_cast<int>(k.uChar.AsciiChar));
    }
    const MOUSE_EVENT_RECORD& m = r.Event.MouseEvent;
    std::string text = "mouse " + std::to_string(m.dwMousePosition.X) + "," + std::to_string(m.dwMousePosition.Y);
    // The wheel distance sits in the high 16 bits of the button state; the cast to int16_t keeps
    // its sign, so a downward notch reads -120 as the table expects.
    if (m.dwEventFlags & MOUSE_WHEELED) return text + " wheel " + std::to_string(static_cast<int16_t>(m.dwButtonState >> 16));
    // " moved" is added only when MOUSE_MOVED is set, which is how a drag is told from a press
    // with the same buttons.
    return text + " buttons " + std::to_string(m.dwButtonState) + ((m.dwEventFlags & MOUSE_MOVED) ? " moved" : "");
}

// Pops until the decoder reports nothing more, so the result holds every finished event in order.
std::vector<std::string> drain(InputDecoder& decoder) {
    std::vector<std::string> out;
    INPUT_RECORD r;
    while (decoder.pop(r)) out.push_back(describe(r));
    return out;
}

// All bytes arrive in one read at time 1000, then the clock moves on by the settle time (the
// escape wait by default) so a trailing lone escape or an unfinished sequence is resolved before
// draining.
std::vector<std::string> decode(const std::string& bytes, DWORD settle = InputDecoder::kEscapeWaitMs) {
    InputDecoder decoder;
    decoder.feed(bytes.data(), bytes.size(), 1000);
    decoder.expire(1000 + settle);
    return drain(decoder);
}

// name labels the trace, bytes is what the terminal sends, and events are the describe() strings
// expected in order.
struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> events;
};

// Report coordinates are 1-based and come out 0-based: SGR 10;5 gives 9,4, and a legacy byte is 32
// plus the 1-based coordinate, so char(33 + 9) is column 9. Legacy button bytes 32, 64, 35 and 96
// must decode as press, drag, release and wheel up.
const std::vector<Case> kCases = {
    {"letters keep their character, the code is the capital", "wA", {"key 87 119", "key 65 65"}},
    {"space, punctuation and digits", " [],.?+-=5", {"key 32 32", "key 0 91", "key 0 93", "key 0 44", "key 0 46",
                                                    "key 0 63", "key 0 43", "key 0 45", "key 0 61", "key 53 53"}},
    {"backspace as DEL and as BS", "\x7f\x08", {"key 8 8", "key 8 8"}},
    {"ctrl-c", "\x03", {"key 67 3"}},
    {"arrows, normal mode", "\x1b[A\x1b[B\x1b[C\x1b[D", {"key 38 0", "key 40 0", "key 39 0", "key 37 0"}},
    {"arrows, application mode", "\x1bOA\x1bOD", {"key 38 0", "key 37 0"}},
    {"arrow with a modifier", "\x1b[1;5C", {"key 39 0"}},
    {"editing keys", "\x1b[5~\x1b[6~\x1b[3~\x1b[H", {"key 33 0", "key 34 0", "key 46 0", "key 36 0"}},
    {"unknown sequences are dropped whole", "\x1b[I\x1b[15~\x1b[?1;2cq", {"key 81 113"}},
    {"alt with a key gives the key", "\x1bq", {"key 81 113"}},
    {"two escapes: the first is a key", "\x1b\x1b[A", {"key 27 27", "key 38 0"}},
    {"text beyond ASCII binds to nothing", "\xc3\xa9w", {"key 87 119"}},
    {"SGR press, drag and release", "\x1b[<0;10;5M\x1b[<32;12;6M\x1b[<0;12;6m",
     {"mouse 9,4 buttons 1", "mouse 11,5 buttons 1 moved", "mouse 11,5 buttons 0"}},
    {"SGR wheel up and down", "\x1b[<64;1;1M\x1b[<65;300;200M", {"mouse 0,0 wheel 120", "mouse 299,199 wheel -120"}},
    {"SGR right button", "\x1b[<2;3;4M", {"mouse 2,3 buttons 2"}},
    {"legacy press, drag and release", std::string("\x1b[M") + char(32) + char(33 + 9) + char(33 + 4) +
                                           "\x1b[M" + char(64) + char(33 + 11) + char(33 + 5) + "\x1b[M" + char(35) +
                                           char(33 + 11) + char(33 + 5),
     {"mouse 9,4 buttons 1", "mouse 11,5 buttons 1 moved", "mouse 11,5 buttons 0"}},
    {"legacy wheel", std::string("\x1b[M") + char(96) + char(33) + char(33), {"mouse 0,0 wheel 120"}},
};

// The second read comes half an escape wait after the first, so a cut just after an escape byte
// must not yet release it as the Escape key.
TEST(InputDecoderTest, DecodesEachSequenceWholeAndCutAtEveryPoint) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decode(c.bytes), c.events);
        // Every cut into two reads, the second a moment later.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            SCOPED_TRACE(cut);
            InputDecoder decoder;
            decoder.feed(c.bytes.data(), cut, 1000);
            decoder.expire(1000 + InputDecoder::kEscapeWaitMs / 2);
            decoder.feed(c.bytes.data() + cut, c.bytes.size() - cut, 1000 + InputDecoder::kEscapeWaitMs / 2);
            // Expiring well past the wait resolves anything still pending, so the events must
            // match those of the whole read.
            decoder.expire(1000 + InputDecoder::kEscapeWaitMs * 2);
            EXPECT_EQ(drain(decoder), c.events);
        }
    }
}

// The wait counts from the feed time: one millisecond short leaves the escape pending, and exactly
// kEscapeWaitMs later releases it as key 27.
TEST(InputDecoderTest, ALoneEscapeIsTheEscapeKeyOnlyOnceItsWaitHasPassed) {
    InputDecoder decoder;
    decoder.feed("\x1b", 1, 5000);
    decoder.expire(5000 + InputDecoder::kEscapeWaitMs - 1);
    EXPECT_TRUE(drain(decoder).empty());
    EXPECT_TRUE(decoder.hasPending());
    decoder.expire(5000 + InputDecoder::kEscapeWaitMs);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"key 27 27"}));
    EXPECT_FALSE(decoder.hasPending());
    // The clock may wrap between the two reads.
    decoder.feed("\x1b", 1, 0xFFFFFFF0u);
    decoder.expire(0xFFFFFFF0u + InputDecoder::kEscapeWaitMs);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"key 27 27"}));
}

TEST(InputDecoderTest, AnUnfinishedSequenceIsDroppedAfterTheWaitAndLaterKeysStillCome) {
    // An unfinished CSI yields no events once the wait has run out, neither an Escape key nor
    // stray characters.
    EXPECT_TRUE(decode("\x1b[1;").empty());
    InputDecoder decoder;
    // Six bytes of an SGR mouse report are cut off by the wait; a "w" fed at that moment must
    // still come out as its key, so the dropped prefix swallows no later input.
    decoder.feed("\x1b[<0;1", 6, 0);
    decoder.expire(InputDecoder::kEscapeWaitMs);
    decoder.feed("w", 1, InputDecoder::kEscapeWaitMs);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"key 87 119"}));
}

TEST(InputDecoderTest, ASequenceWithoutEndIsDroppedAtItsBound) {
    InputDecoder decoder;
    // Semicolons four times kLongestSequence never reach a final byte; with no time passing the
    // decoder must abandon the sequence on length alone, leaving nothing pending, so the next key
    // decodes.
    const std::string noise = "\x1b[" + std::string(InputDecoder::kLongestSequence * 4, ';');
    decoder.feed(noise.data(), noise.size(), 0);
    EXPECT_FALSE(decoder.hasPending());
    decoder.feed("w", 1, 0);
    EXPECT_EQ(drain(decoder), (std::vector<std::string>{"key 87 119"}));
}

}  // namespace
}  // namespace glyph::term
