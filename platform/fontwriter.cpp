// Writer of bitmap font files.
#include "platform/fontwriter.h"

#include <stdexcept>

#include "base/libfile.h"

namespace {

constexpr uint16_t FontMagic = 0xF7B4;

// Writes the low byte first, then the next one; any bits above 16 are dropped, so callers check
// sizes against 0xFFFF before the value is stored.
void Put16(std::vector<uint8_t>& out, size_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void CheckGlyphs(uint8_t first, uint8_t height, const std::vector<TFontGlyph>& glyphs) {
    // The codes must fit in one byte: first 250 with 7 glyphs reaches 257 and is rejected, as is
    // an empty glyph list.
    if (glyphs.empty() || first + glyphs.size() > 256)
        throw std::invalid_argument("font character range");
    for (const TFontGlyph& g : glyphs)
        if (g.Pixels.size() != static_cast<size_t>(g.Width) * height)
            throw std::invalid_argument("glyph size");
}

// Appends Height rows of (Width + 7) div 8 bytes, bit 7 of the first byte leftmost.
void PutRows(std::vector<uint8_t>& out, const TFontGlyph& g, uint8_t height, int width) {
    // Width may differ from the glyph's own width: narrower glyphs leave clear bits, wider ones
    // are cut. Width 10 gives 2 bytes per row, with bits for columns 10 to 15 left clear.
    const int bytesPerRow = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        for (int b = 0; b < bytesPerRow; ++b) {
            uint8_t v = 0;
            for (int k = 0; k < 8; ++k) {
                const int x = b * 8 + k;
                if (x < width && x < g.Width && g.Get(x, y)) v |= static_cast<uint8_t>(0x80 >> k);
            }
            out.push_back(v);
        }
    }
}

std::vector<uint8_t> Assemble(const std::vector<uint8_t>& descriptor,
                              const std::vector<uint8_t>& glyphData) {
    // Both section sizes are stored as 16-bit header fields, so larger sections cannot be
    // described.
    if (descriptor.size() > 0xFFFF || glyphData.size() > 0xFFFF)
        throw std::invalid_argument("font too large");
    std::vector<uint8_t> out;
    // The header (magic, descriptor size, data size) comes first, then the descriptor, then the
    // glyph data.
    Put16(out, FontMagic);
    Put16(out, descriptor.size());
    Put16(out, glyphData.size());
    out.insert(out.end(), descriptor.begin(), descriptor.end());
    out.insert(out.end(), glyphData.begin(), glyphData.end());
    return out;
}

} // namespace

std::vector<uint8_t> BuildFixedFont(uint8_t first, uint8_t height, uint8_t advance,
                                    const std::vector<TFontGlyph>& glyphs) {
    CheckGlyphs(first, height, glyphs);
    const int bytesPerRow = (advance + 7) / 8;
    // Type byte 0 marks a fixed font; every glyph row uses the same byte count, so no per-glyph
    // offsets are needed.
    std::vector<uint8_t> descriptor{0, first};
    Put16(descriptor, glyphs.size());
    descriptor.push_back(height);
    descriptor.push_back(advance);
    descriptor.push_back(static_cast<uint8_t>(bytesPerRow));
    std::vector<uint8_t> data;
    for (const TFontGlyph& g : glyphs)
        PutRows(data, g, height, advance);
    return Assemble(descriptor, data);
}

std::vector<uint8_t> BuildProportionalFont(uint8_t first, uint8_t height,
                                           const std::vector<TFontGlyph>& glyphs) {
    CheckGlyphs(first, height, glyphs);
    std::vector<uint8_t> descriptor{1, first};
    Put16(descriptor, glyphs.size());
    descriptor.push_back(height);
    descriptor.push_back(0); // not read in a proportional font
    std::vector<uint8_t> data;
    for (const TFontGlyph& g : glyphs) {
        // Each glyph's offset into the data is stored in 16 bits and points at its width byte,
        // which comes before its rows.
        if (data.size() > 0xFFFF) throw std::invalid_argument("font too large");
        Put16(descriptor, data.size());
        data.push_back(g.Width);
        PutRows(data, g, height, g.Width);
    }
    return Assemble(descriptor, data);
}

int SaveFontFile(const ShortString& fileName, const std::vector<uint8_t>& bytes) {
    return ReplaceFileAtomically(fileName, bytes.data(), bytes.size());
}
