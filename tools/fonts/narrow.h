// The narrow face of the balloon labels: the letters drawn three columns wide (four for K, N, Q,
// five for m, w, M, W) with strokes one pixel thin, for words that are too long for a balloon in
// the application font. It keeps the application font's rows (9, the base line on row 6, lower
// case on rows 2 to 6 under ascenders from row 0, capitals on rows 1 to 6, descenders on rows 7
// and 8) and the shapes that tell letters apart for beginning readers: a two-storey "a" apart
// from "o", an open "e", "l" with a foot, "I" with serifs. The accented letters of Latin-1 carry
// the marks of tools/fonts/marks.h in one-pixel strokes: over a small letter no wider than three
// columns (four for the tilde), beside the top of a capital, which keeps its full height.
#pragma once

#include <cstdint>

#include "platform/fontwriter.h"

namespace narrow {

constexpr int Rows = 9;

// The glyph of letter U (an ASCII letter or an accented letter of Latin-1) on Rows rows, with
// one clear column of spacing at its right; false for any other character.
bool Letter(uint32_t u, TFontGlyph& glyph);

} // namespace narrow
