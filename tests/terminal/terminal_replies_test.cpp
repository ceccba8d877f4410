// The terminal's answers among the keys: each taken as what it says, in
// one read or byte by byte, never as keys; strings that are no answer of
// ours dropped whole, with the keys around them kept.
#include <gtest/gtest.h>

#include <string>

#include "platform/vt/input_decoder.h"

namespace glyph::term {
namespace {

// This drains every queued record. A key event gives its character and any other event '?', so an
// answer that came out as some other record would still show.
std::string keysOf(InputDecoder& decoder) {
    std::string keys;
    INPUT_RECORD record;
    while (decoder.pop(record)) {
        keys += record.EventType == KEY_EVENT ? record.Event.KeyEvent.uChar.AsciiChar : '?';
    }
    return keys;
}

// Only the fields that were set are named, in a fixed order, so a case with no reply expects "".
// For "\x1b[6;20;10t" the height 20 comes first and the width 10 second, giving "cell 10x20 ".
std::string describe(const TerminalReplies& r) {
    // kittyAnswered tells a refusal ("kitty-no") apart from no kitty answer at all, which prints
    // nothing.
    return std::string(r.primaryAttributes ? "DA " : "") + (r.sixel ? "sixel " : "") +
           (r.kittyAnswered ? (r.kittyGraphics ? "kitty-ok " : "kitty-no ") : "") +
           (r.cellWidth > 0 ? "cell " + std::to_string(r.cellWidth) + "x" + std::to_string(r.cellHeight) + " " : "") +
           (r.areaWidth > 0 ? "area " + std::to_string(r.areaWidth) + "x" + std::to_string(r.areaHeight) + " " : "") +
           (r.colorRegisters > 0 ? "registers " + std::to_string(r.colorRegisters) + " " : "") +
           (r.version.empty() ? "" : "version " + r.version);
}

// The cases pin the edges. "\x1b[?4c" gives DA without sixel because the first number is the
// class. An answer for image 70312 gives nothing for 7031. A zero size or a refused register count
// sets nothing. An unended version string cut off by a CSI is dropped while the CSI is still read.
TEST(TerminalReplies, EachAnswerIsTakenAndNoneIsAKey) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string replies;
        std::string keys;
    } cases[] = {
        {"primary attributes with sixels", "\x1b[?62;4;22c", "DA sixel ", ""},
        {"primary attributes without", "\x1b[?64;1;2;6;9;15;22c", "DA ", ""},
        {"four is only an attribute after the class", "\x1b[?4c", "DA ", ""},
        {"kitty says OK", "\x1b_Gi=7031;OK\x1b\\", "kitty-ok ", ""},
        {"kitty refuses", "\x1b_Gi=7031;EINVAL:unsupported\x1b\\", "kitty-no ", ""},
        {"an answer about another image", "\x1b_Gi=70312;OK\x1b\\", "", ""},
        {"cell size", "\x1b[6;20;10t", "cell 10x20 ", ""},
        {"text area", "\x1b[4;1000;800t", "area 800x1000 ", ""},
        {"a size of nothing", "\x1b[6;0;10t", "", ""},
        {"colour registers", "\x1b[?1;0;1024S", "registers 1024 ", ""},
        {"colour registers refused", "\x1b[?1;3;0S", "", ""},
        {"version", "\x1bP>|WezTerm 20240203\x1b\\", "version WezTerm 20240203", ""},
        {"version ended by BEL", "\x1bP>|foot(1.16.2)\a", "version foot(1.16.2)", ""},
        {"a colour report (OSC)", "\x1b]11;rgb:0000/0000/0000\x1b\\", "", ""},
        {"keys around answers", "a\x1b[6;20;10tb\x1bP>|kitty(0.31)\x1b\\c", "cell 10x20 version kitty(0.31)", "abc"},
        {"a string cut off by another sequence", "\x1bP>|xterm\x1b[6;20;10t", "cell 10x20 ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs once in a single feed and once byte by byte, so an answer split across
        // reads must decode the same.
        for (const bool byteByByte : {false, true}) {
            InputDecoder decoder;
            if (byteByByte) {
                for (const char b : c.bytes) decoder.feed(&b, 1, 1000);
            } else {
                decoder.feed(c.bytes.data(), c.bytes.size(), 1000);
            }
            // expire is given a later time than every feed, so bytes still held as a possible
            // unfinished sequence are settled before the checks.
            decoder.expire(2000);
            EXPECT_EQ(describe(decoder.replies()), c.replies);
            EXPECT_EQ(keysOf(decoder), c.keys);
        }
    }
}

TEST(TerminalReplies, AnEndlessStringIsDroppedNotKept) {
    InputDecoder decoder;
    // A DCS opening followed by three times kLongestString bytes and no terminator.
    const std::string noise = "\x1bP" + std::string(3 * InputDecoder::kLongestString, 'z');
    decoder.feed(noise.data(), noise.size(), 1000);
    decoder.expire(2000);
    // After the expire nothing is held, and no version is taken from the noise.
    EXPECT_FALSE(decoder.hasPending());
    EXPECT_TRUE(decoder.replies().version.empty());
}

}  // namespace
}  // namespace glyph::term
