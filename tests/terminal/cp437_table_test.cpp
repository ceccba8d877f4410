// The code page 437 table against the C library's own conversion table for
// the printable bytes, and the console's glyphs for the control bytes.
#include <gtest/gtest.h>
#include <iconv.h>

#include <cstring>

#include "platform/vt/cp437_unicode.h"

namespace glyph::term {
namespace {

// Converts one byte through iconv, writing the four UTF-32LE bytes straight into out. A failure
// gives 0xFFFFFFFF, which no table entry equals, so the test shows the mismatch.
char32_t libraryConversion(iconv_t converter, uint8_t byte) {
    char in[1] = {static_cast<char>(byte)};
    char32_t out = 0;
    char* inPtr = in;
    size_t inLeft = 1;
    char* outPtr = reinterpret_cast<char*>(&out);
    size_t outLeft = sizeof out;
    // iconv reports failure as (size_t)-1.
    if (iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) return 0xFFFFFFFF;
    return out;
}

TEST(CodePage437, PrintableBytesMatchTheCLibrary) {
    iconv_t converter = iconv_open("UTF-32LE", "IBM437");
    // Skipped rather than failed when the C library has no IBM437 converter.
    if (converter == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM437 converter in this C library";
    // Covers 0x20 through 0xFF, leaving out 0x7F, which the second test checks against the
    // console's glyph.
    for (int byte = 0x20; byte < 0x100; ++byte) {
        if (byte == 0x7F) continue;
        EXPECT_EQ(uint32_t(cp437ToUnicode(static_cast<uint8_t>(byte))),
                  uint32_t(libraryConversion(converter, static_cast<uint8_t>(byte))))
            << "byte " << byte;
    }
    iconv_close(converter);
}

TEST(CodePage437, ControlBytesAreGlyphs) {
    // Every control byte must map to a code point at or above 0x20, so it shows as a glyph and
    // does not act as a control character.
    for (int byte = 0; byte < 0x20; ++byte) {
        EXPECT_GE(uint32_t(cp437ToUnicode(static_cast<uint8_t>(byte))), 0x20u) << "byte " << byte;
    }
    EXPECT_EQ(uint32_t(cp437ToUnicode(0x7F)), 0x2302u);
}

}  // namespace
}  // namespace glyph::term
