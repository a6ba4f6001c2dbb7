// Writer of bitmap font files (".fon"), fixed-width (type 0) or proportional (type 1), from
// glyph bitmaps; the counterpart of TGraphScreen::LoadFont, used by the font tool and tests.
#pragma once

#include <cstdint>
#include <vector>

#include "base/libstr.h"

// One glyph: Width columns by the font's height rows, one byte per pixel (non-zero = set),
// row by row from the top.
struct TFontGlyph {
    uint8_t Width = 0;
    std::vector<uint8_t> Pixels;

    TFontGlyph() = default;
    TFontGlyph(uint8_t w, uint8_t h) : Width(w), Pixels(static_cast<size_t>(w) * h, 0) {}
    bool Get(int x, int y) const { return Pixels[static_cast<size_t>(y) * Width + x] != 0; }
    void Set(int x, int y, bool on = true) {
        Pixels[static_cast<size_t>(y) * Width + x] = on ? 1 : 0;
    }
};

// A font file for the characters First .. First + Glyphs.size() - 1. Fixed: every glyph is
// drawn Advance pixels wide (glyphs narrower than Advance are padded with clear columns, wider
// ones cut). Proportional: each glyph keeps its own width, which is also its advance.
// Throw std::invalid_argument when the font cannot be stored (no glyphs, more than 256 codes,
// a glyph whose pixels do not match its size, or glyph data beyond the 16-bit sizes).
std::vector<uint8_t> BuildFixedFont(uint8_t first, uint8_t height, uint8_t advance,
                                    const std::vector<TFontGlyph>& glyphs);
std::vector<uint8_t> BuildProportionalFont(uint8_t first, uint8_t height,
                                           const std::vector<TFontGlyph>& glyphs);

// Writes a font file (name as given, through the file layer, replaced atomically); returns 0 or
// an errno value.
int SaveFontFile(const ShortString& fileName, const std::vector<uint8_t>& bytes);
