// Bitmap fonts (".fon" files) and text drawing of the screen object.
#include <algorithm>
#include <memory>
#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "base/objects.h"
#include "platform/libgraph.h"


// Gives the advance of one character in the active layout, taken from GlyphRows, so a character
// the font lacks, or one whose glyph would reach past the glyph data, counts as 0 wide.
int TBitmapFont::GlyphWidth(uint8_t ch) const {
    int width = 0, bpr = 0;
    return GlyphRows(ch, width, bpr) ? width : 0;
}

// Handles two layouts. In type 0 every glyph has the width in descriptor byte 5 and the stored row
// length in byte 6, and glyphs follow one another as Height rows each. Otherwise descriptor bytes
// from 6 on hold a two-byte offset per character into Glyphs, where the glyph's width byte comes
// first and its rows follow. Width and BytesPerRow are zeroed first, so any nullptr return leaves
// a width of 0.
const uint8_t* TBitmapFont::GlyphRows(uint8_t ch, int& width, int& bytesPerRow) const {
    width = 0;
    bytesPerRow = 0;
    // Only First to First + Count - 1 have glyphs: with First 32 and Count 96, that is 32 to 127.
    if (ch < First() || ch >= First() + Count()) return nullptr;
    const size_t index = ch - First();
    const size_t height = Height();
    size_t start;
    if (Type() == 0) {
        if (Descriptor.size() < 7) return nullptr;
        width = Descriptor[5];
        bytesPerRow = Descriptor[6];
        // Fixed glyphs are packed back to back: character index 3 with 2 bytes per row and height
        // 8 starts at byte 3 * 2 * 8 = 48.
        start = index * bytesPerRow * height;
        // Rows are read as (advance + 7) div 8 bytes; the stored row length finds the glyph.
        const size_t readBytes = static_cast<size_t>((width + 7) / 8);
        // The last row needs only its read bytes, not a whole stored row: for height 8, row length
        // 2 and width 5, the glyph needs start + 7 * 2 + 1 bytes.
        if (start + (height ? (height - 1) * bytesPerRow + readBytes : 0) > Glyphs.size()) {
            width = 0;
            return nullptr;
        }
        return Glyphs.data() + start;
    }
    // Character index 2 finds its offset in descriptor bytes 10 and 11.
    const size_t entry = 6 + 2 * index;
    if (entry + 1 >= Descriptor.size()) return nullptr;
    // The offset is read low byte first.
    start = Descriptor[entry] | (Descriptor[entry + 1] << 8);
    if (start >= Glyphs.size()) return nullptr;
    width = Glyphs[start];
    // A width of 10 gives rows of (10 + 7) / 8 = 2 bytes.
    bytesPerRow = (width + 7) / 8;
    // A glyph reaching past the glyph data is treated as absent.
    if (start + 1 + height * bytesPerRow > Glyphs.size()) {
        width = 0;
        return nullptr;
    }
    return Glyphs.data() + start + 1;
}

// Checks the two magic bytes, then reads two little-endian sizes: A for the descriptor that starts
// at byte 6, B for the glyph data after it. The first descriptor byte must be 0 or 1. For A = 10
// and B = 100 the file needs at least 116 bytes: the descriptor is bytes 6 to 15, the glyphs 16 to
// 115, and GlyphOffset is 16. Font is left untouched on any failure.
uint16_t ParseFontBytes(const uint8_t* bytes, size_t size, TBitmapFont& font) {
    if (size < 6 || bytes[0] != 0xB4 || bytes[1] != 0xF7) return BadFileFormat;
    const uint16_t a = static_cast<uint16_t>(bytes[2] | (bytes[3] << 8));
    const uint16_t b = static_cast<uint16_t>(bytes[4] | (bytes[5] << 8));
    // A file shorter than its header announces, or a descriptor too short to describe a font,
    // is not a valid font.
    if (size < 6u + a + b || a < 6 || bytes[6] > 1) return BadFileFormat;
    font.Descriptor.assign(bytes + 6, bytes + 6 + a);
    font.Glyphs.assign(bytes + 6 + a, bytes + 6 + a + b);
    font.GlyphOffset = static_cast<uint16_t>(a + 6);
    return 0;
}

// Font is set to nullptr first, so every failure leaves it null. A read error of the stream or a
// format that does not parse gives BadFileFormat. On success the caller owns the font and gives it
// back through FreeFont.
uint16_t TGraphScreen::LoadFont(const ShortString& name, TBitmapFont*& font) {
    font = nullptr;
    const ShortString fileName = name + ".fon";
    // Nothing there gives FileMissing; a folder, a FIFO or a device NotRegularFile.
    if (const int code = FileReadError(fileName)) return static_cast<uint16_t>(code);
    TDiskStream s(fileName, stOpenRead);
    // A negative size gives an empty buffer, which ParseFontBytes refuses because it is shorter
    // than 6 bytes.
    std::vector<uint8_t> bytes(static_cast<size_t>(std::max<int64_t>(0, s.GetSize())));
    s.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (s.Status != 0) return BadFileFormat;
    // The unique_ptr frees the font when parsing fails; only a parsed font is released to the
    // caller.
    auto f = std::make_unique<TBitmapFont>();
    if (ParseFontBytes(bytes.data(), bytes.size(), *f) != 0) return BadFileFormat;
    font = f.release();
    return 0;
}

// A freed font that is still active is unset first, so later text calls see no font rather than
// freed memory. A null pointer is accepted and does nothing.
void TGraphScreen::FreeFont(TBitmapFont*& font) {
    if (!font) return;
    if (ActiveFont == font) ActiveFont = nullptr;
    delete font;
    font = nullptr;
}

void TGraphScreen::SetTextJustify(uint16_t h, uint16_t v) {
    JustifyH = h;
    JustifyV = v;
}

void TGraphScreen::GetTextJustify(uint16_t& h, uint16_t& v) {
    h = JustifyH;
    v = JustifyV;
}

// Sums the glyph advances, with missing glyphs adding 0. The sum is cut to 16 bits.
uint16_t TGraphScreen::TextWidth(const ShortString& s) {
    if (!ActiveFont) return 0;
    uint32_t w = 0;
    for (size_t i = 0; i < s.Length(); ++i) w += static_cast<uint32_t>(ActiveFont->GlyphWidth(s.At(i)));
    return static_cast<uint16_t>(w);
}

uint16_t TGraphScreen::TextHeight() { return ActiveFont ? ActiveFont->Height() : 0; }

// Needs ActiveFont to be set; DrawTextAt checks it. Set bits are drawn in DrawColor and clear bits
// leave the pixel as it was. The pen moves right by each glyph's width, and a missing glyph is
// skipped without moving it.
void TGraphScreen::DrawGlyphs(int32_t x, int32_t y, const ShortString& s) {
    const int height = ActiveFont->Height();
    int32_t pen = x;
    for (size_t i = 0; i < s.Length(); ++i) {
        int width = 0, bpr = 0;
        const uint8_t* rows = ActiveFont->GlyphRows(s.At(i), width, bpr);
        if (!rows) continue;
        for (int r = 0; r < height; ++r) {
            const uint8_t* row = rows + r * bpr;
            for (int k = 0; k < width; ++k)
                if (row[k / 8] & (0x80 >> (k % 8))) PutPixelRaw(pen + k, y + r, DrawColor);
        }
        pen += width;
    }
}

void TGraphScreen::DrawFixedText(int32_t x, int32_t y, const ShortString& s) { DrawGlyphs(x, y, s); }

void TGraphScreen::DrawPropText(int32_t x, int32_t y, const ShortString& s) { DrawGlyphs(x, y, s); }

// Moves the origin by the justification before drawing. JustifyH 1 centres the text (for a width
// of 40, x moves left by 19) and 2 moves x left by w - 2. JustifyV 0 puts the bottom row at y (for
// a height of 8, y moves up by 7), 1 centres it, and any other value keeps the top at y.
void TGraphScreen::DrawTextAt(int32_t x, int32_t y, const ShortString& s) {
    if (!ActiveFont || s.Empty()) return;
    const int32_t w = TextWidth(s);
    if (w == 0) return;
    const int32_t h = TextHeight();
    if (JustifyH == 1) x -= (w - 1) / 2;
    else if (JustifyH == 2) x -= w - 2;
    if (JustifyV == 0) y -= h - 1;
    else if (JustifyV == 1) y -= (h - 1) / 2;
    if (ActiveFont->Type() == 0) DrawFixedText(x, y, s);
    else DrawPropText(x, y, s);
    // The whole justified text box is marked for the next Update.
    AddDirtyRect(x, y, x + w - 1, y + h - 1);
}
