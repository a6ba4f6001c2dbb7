// Glyph sheets, the way the font tool's hand-drawn faces keep their glyphs: the characters of a
// sheet side by side on its rows, one blank column between two, '#' ink and '.' paper.
#pragma once

#include <cstddef>

#include "platform/fontwriter.h"

namespace fontsheet {

constexpr int Rows = 9;

struct Sheet {
    const char* Chars;
    const char* Row[Rows];
};

// The glyph of Ch from the sheets: its ink and Spacing clear columns at its right; false when
// no sheet holds Ch.
bool Read(const Sheet* sheets, size_t count, char ch, int spacing, TFontGlyph& glyph);

template <size_t N> bool Read(const Sheet (&sheets)[N], char ch, int spacing, TFontGlyph& glyph) {
    return Read(sheets, N, ch, spacing, glyph);
}

} // namespace fontsheet
