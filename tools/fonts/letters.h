// The application font's hand-drawn letters, digits and punctuation, shaped for children who are
// learning to read: on 9 rows with the base line on row 6, lower case 5 rows high (rows 2 to 6)
// under ascenders of 7, capitals 7 rows high like the ascenders, digits 6, descenders on rows 7
// and 8; a two-storey "a" apart from "o", an open "e", and "l" (with a foot), "I" (with serifs)
// and "1" (with a flag) unlike one another. The small letters are skeletons one pixel thin that
// the font tool emboldens; the capitals and digits are drawn bold as they are shown, so that
// letters a beginner confuses differ in several pixels (N and H, V and U, G and 6, O and 0).
#pragma once

#include <cstdint>

#include "platform/fontwriter.h"

namespace letters {

constexpr int Rows = 9;

// The skeleton of code point U on a cell of Rows rows, with one clear column at the right for
// the emboldening; an accented letter gives its base letter's, on which the font tool puts the
// mark after the emboldening (tools/fonts/marks.h). Bold tells that the glyph is drawn already
// bold (capitals, digits, and small letters with diagonal strokes, whose angles the emboldening
// would fill). False when U is not drawn by hand.
bool Skeleton(uint32_t u, TFontGlyph& cell, bool& bold);

} // namespace letters
