// Our block letters: 5 x 7 cells, drawn with square strokes so they stay
// legible when a letter is only a few picture pixels wide.
#pragma once

#include <string>
#include <vector>

namespace scenegen {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;

// The rows of one word set in the font with one empty column between
// letters; characters the font lacks come out as blanks.
std::vector<std::string> wordBitmap(const std::string& word);

}  // namespace scenegen
