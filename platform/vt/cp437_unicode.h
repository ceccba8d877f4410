// Code page 437, the console's OEM character set, as Unicode: the display
// glyphs the console shows for every byte (control bytes included), ready
// as UTF-8 so the encoder copies bytes instead of encoding per cell.
#pragma once

#include <array>
#include <cstdint>

namespace glyph::term {

// The code point the console shows for a byte. Byte 0 shows blank, so it
// maps to a space rather than to a NUL that terminals would drop.
char32_t cp437ToUnicode(uint8_t byte);

// The UTF-8 form of a byte's glyph: one to three bytes.
struct Utf8Glyph {
    char bytes[3];
    uint8_t length;
};
namespace detail {
extern const std::array<Utf8Glyph, 256> kCp437Utf8;
}  // namespace detail

// Inline: the encoder looks up a glyph for every cell it writes.
inline const Utf8Glyph& cp437ToUtf8(uint8_t byte) { return detail::kCp437Utf8[byte]; }

}  // namespace glyph::term
