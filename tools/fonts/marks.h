// The diacritical marks of the font tool's two hand-drawn faces, the beginner letters and the
// narrow face: which letters of Latin-1 carry which mark on which base letter, the marks' shapes
// in either face, and where a mark goes. Over a small letter an accent stands on rows 0 and 1,
// centred on the letter, and the cedilla under the base line on rows 7 and 8. A capital keeps the
// full height of the plain capital, so that CITTÀ and PERCHÉ end in a capital and not in something
// as short as a small letter; as the cell has no room above the capital (rows 0 to 6 in the
// beginner letters, 1 to 6 in the narrow face), its mark stands beside the capital's top, right of
// its middle, where it keeps a pixel of paper from the letter's ink all round: in the letter's free
// corner or beside it, the way one writes E' for È.
#pragma once

#include <cstdint>

#include "platform/fontwriter.h"

namespace fontmarks {

// The two faces draw their marks alike, but in strokes of their own widths.
enum class Face { Beginner, Narrow };

// The base letter (an ASCII letter) of U, a letter of Latin-1 that carries a mark; false for any
// other character.
bool BaseLetter(uint32_t u, char& base);

// Letter, the glyph of U's base letter in Face (Rows rows), with U's mark put on it; the "i"
// gives its dot to the mark. The glyph grows by the columns the mark reaches beyond it on either
// side. Letter as it is when U carries no mark.
TFontGlyph Marked(const TFontGlyph& letter, uint32_t u, Face face);

} // namespace fontmarks
