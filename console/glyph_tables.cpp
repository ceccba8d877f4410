// Quadrants are U+2596 to U+259F beside the halves; the 60 sextants
// U+1FB00 to U+1FB3B run in order of their pattern, leaving out the four
// that equal the space, the left and right halves and the full block; the
// 230 octants U+1CD00 to U+1CDE5 likewise leave out the 26 patterns that
// equal an older character.
#include "console/glyph_tables.h"

#include <array>

namespace glyph {

namespace {

constexpr char32_t kSpace = U' ';
constexpr char32_t kFullBlock = U'\u2588';

// Indexed by the quadrant pattern: upper left 1, upper right 2, lower left
// 4, lower right 8.
constexpr std::array<char32_t, 16> kQuadrants = {
    kSpace,    U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', kFullBlock,
};

// An octant pattern made of whole quadrants: each quadrant's two rows.
constexpr uint32_t octantOfQuadrants(uint32_t quadrants) {
    uint32_t octant = 0;
    for (uint32_t q = 0; q < 4; ++q) {
        if ((quadrants >> q) & 1u) octant |= 0b101u << ((q & 2u) * 2 + (q & 1u));
    }
    return octant;
}

struct OldOctant {
    uint32_t pattern;
    char32_t codePoint;
};

// The octant patterns of characters encoded before the octants, besides
// the quadrants (and with them the space, halves and full block).
constexpr std::array<OldOctant, 10> kOlderOctants = {{
    {0x01, U'\U0001CEA8'},  // left half upper one quarter
    {0x02, U'\U0001CEAB'},  // right half upper one quarter
    {0x03, U'\U0001FB82'},  // upper one quarter
    {0x14, U'\U0001FBE6'},  // middle left one quarter
    {0x28, U'\U0001FBE7'},  // middle right one quarter
    {0x3F, U'\U0001FB85'},  // upper three quarters
    {0x40, U'\U0001CEA3'},  // left half lower one quarter
    {0x80, U'\U0001CEA0'},  // right half lower one quarter
    {0xC0, U'\u2582'},      // lower one quarter
    {0xFC, U'\u2586'},      // lower three quarters
}};

std::array<char32_t, 256> makeOctants() {
    std::array<char32_t, 256> table{};
    for (uint32_t q = 0; q < 16; ++q) table[octantOfQuadrants(q)] = kQuadrants[q];
    for (const OldOctant& old : kOlderOctants) table[old.pattern] = old.codePoint;
    char32_t next = U'\U0001CD00';
    for (uint32_t pattern = 0; pattern < 256; ++pattern) {
        if (table[pattern] == 0) table[pattern] = next++;
    }
    return table;
}

char32_t sextant(uint32_t pattern) {
    switch (pattern) {
        case 0: return kSpace;
        case 0b010101: return U'\u258C';
        case 0b101010: return U'\u2590';
        case 0b111111: return kFullBlock;
        default: break;
    }
    const uint32_t skipped = (pattern > 0b010101 ? 1u : 0u) + (pattern > 0b101010 ? 1u : 0u);
    return U'\U0001FB00' + pattern - 1 - skipped;
}

}  // namespace

int32_t glyphRowsOf(GlyphMode mode) {
    switch (mode) {
        case GlyphMode::Sextant: return 3;
        case GlyphMode::Octant: return 4;
        case GlyphMode::Half:
        case GlyphMode::Quadrant: break;
    }
    return 2;
}

char32_t glyphCodePoint(GlyphMode mode, uint32_t pattern) {
    switch (mode) {
        case GlyphMode::Half:
        case GlyphMode::Quadrant: return kQuadrants[pattern & 0xF];
        case GlyphMode::Sextant: return sextant(pattern & 0x3F);
        case GlyphMode::Octant: {
            static const std::array<char32_t, 256> octants = makeOctants();
            return octants[pattern & 0xFF];
        }
    }
    return kSpace;
}

int32_t encodeUtf8(char32_t codePoint, char* out) {
    const auto c = static_cast<uint32_t>(codePoint);
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace glyph
