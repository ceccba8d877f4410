// Fills a run of 32-bit words with one value: the clear of the colour and
// depth buffers, a tenth of a frame. The compiler's own loop writes a word
// at a time; the SSE2 form (fill_words_sse2.cpp) stores sixteen bytes and
// the AVX2 form (fill_words_avx2.cpp) thirty-two. fill_words.cpp holds the
// scalar reference and the choice of width.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyph::detail {

void fillWords(uint32_t* words, size_t count, uint32_t value);
void fillWordsScalar(uint32_t* words, size_t count, uint32_t value);
void fillWordsSse2(uint32_t* words, size_t count, uint32_t value);
void fillWordsAvx2(uint32_t* words, size_t count, uint32_t value);

}  // namespace glyph::detail
