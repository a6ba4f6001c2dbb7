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

// Diacritical marks put on a letter after it has been emboldened. The capitals take the long
// grave and acute, a slanting stroke two pixels thick: on a capital's flat top a two-pixel
// accent reads as a dot.
enum class Mark {
    None,
    Grave,
    Acute,
    LongGrave,
    LongAcute,
    Circumflex,
    Tilde,
    Diaeresis,
    Ring,
    Cedilla
};

// The skeleton of code point U on a cell of Rows rows, with one clear column at the right for
// the emboldening, and the mark it carries: an accented letter gives its base letter (a capital
// 5 rows high to leave two rows for the mark, the "i" without its dot). Bold tells that the
// glyph is drawn already bold (capitals, digits, and small letters with diagonal strokes, whose
// angles the emboldening would fill). False when U is not drawn by hand.
bool Skeleton(uint32_t u, TFontGlyph& cell, Mark& mark, bool& bold);

// Puts Mark on the emboldened letter: accents on row 0 above its inked columns, the cedilla
// under the base line.
void PutMark(TFontGlyph& glyph, Mark mark);

} // namespace letters
