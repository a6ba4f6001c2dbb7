// Reads a glyph from the glyph sheets of a hand-drawn face.
#include "tools/fonts/sheet.h"

#include <cstring>
#include <string>

namespace fontsheet {

bool Read(const Sheet* sheets, size_t count, char ch, int spacing, TFontGlyph& glyph) {
    if (ch == 0) return false;
    for (size_t i = 0; i < count; ++i) {
        const Sheet& sheet = sheets[i];
        const char* at = std::strchr(sheet.Chars, ch);
        if (!at) continue;
        // The glyph's columns: skip one blank-separated segment per character before it.
        const std::string first = sheet.Row[0];
        size_t start = 0;
        for (long k = 0; k < at - sheet.Chars; ++k)
            start = first.find(' ', start) + 1;
        size_t end = first.find(' ', start);
        if (end == std::string::npos) end = first.size();
        const int width = static_cast<int>(end - start);
        glyph = TFontGlyph(static_cast<uint8_t>(width + spacing), Rows);
        for (int y = 0; y < Rows; ++y)
            for (int x = 0; x < width; ++x)
                glyph.Set(x, y, sheet.Row[y][start + x] == '#');
        return true;
    }
    return false;
}

} // namespace fontsheet
