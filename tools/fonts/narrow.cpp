// The narrow face's letters: sheets of glyphs drawn at their final width, of which the accented
// letters of Latin-1 take their base letters'.
#include "tools/fonts/narrow.h"

#include "tools/fonts/marks.h"
#include "tools/fonts/sheet.h"

namespace narrow {

// Read builds each sheet glyph fontsheet::Rows rows tall, while Spaced copies Rows rows out of it,
// so the two heights must stay equal.
static_assert(Rows == fontsheet::Rows);

namespace {

// The letters, each at its final width.
// clang-format off
const fontsheet::Sheet Sheets[] = {
    {"abcdefghijklm", {
        "... #.. ... ..# ... .## ... #.. # .# #.. #. .....",
        "... #.. ... ..# ... .#. ... #.. . .. #.. #. .....",
        "##. ##. .## .## .#. ### .## ##. # .# #.. #. ##.#.",
        "..# #.# #.. #.# #.# .#. #.# #.# # .# #.# #. #.#.#",
        ".## #.# #.. #.# ### .#. #.# #.# # .# ##. #. #.#.#",
        "#.# #.# #.. #.# #.. .#. #.# #.# # .# #.# #. #.#.#",
        ".## ##. .## .## .## .#. .## #.# # .# #.# .# #.#.#",
        "... ... ... ... ... ... ..# ... . .# ... .. .....",
        "... ... ... ... ... ... ##. ... . #. ... .. ....."}},
    {"nopqrstuvwxyz", {
        "... ... ... ... ... ... ... ... ... ..... ... ... ...",
        "... ... ... ... ... ... #.. ... ... ..... ... ... ...",
        "##. .#. ##. .## #.# .## ### #.# #.# #...# #.# #.# ###",
        "#.# #.# #.# #.# ##. #.. #.. #.# #.# #...# #.# #.# ..#",
        "#.# #.# #.# #.# #.. .#. #.. #.# #.# #.#.# .#. #.# .#.",
        "#.# #.# #.# #.# #.. ..# #.. #.# .#. #.#.# #.# #.# #..",
        "#.# .#. ##. .## #.. ##. .## .## .#. .#.#. #.# .## ###",
        "... ... #.. ..# ... ... ... ... ... ..... ... ..# ...",
        "... ... #.. ..# ... ... ... ... ... ..... ... ##. ..."}},
    {"ABCDEFGHIJKLM", {
        "... ... ... ... ... ... ... ... ... ... .... ... .....",
        ".#. ##. .## ##. ### ### .## #.# ### ..# #..# #.. #...#",
        "#.# #.# #.. #.# #.. #.. #.. #.# .#. ..# #.#. #.. ##.##",
        "#.# ##. #.. #.# ##. ##. #.. ### .#. ..# ##.. #.. #.#.#",
        "### #.# #.. #.# #.. #.. #.# #.# .#. ..# #.#. #.. #...#",
        "#.# #.# #.. #.# #.. #.. #.# #.# .#. #.# #..# #.. #...#",
        "#.# ##. .## ##. ### #.. .## #.# ### .#. #..# ### #...#",
        "... ... ... ... ... ... ... ... ... ... .... ... .....",
        "... ... ... ... ... ... ... ... ... ... .... ... ....."}},
    {"NOPQRSTUVWXYZ", {
        ".... ... ... .... ... ... ... ... ... ..... ... ... ...",
        "#..# .#. ##. .##. ##. .## ### #.# #.# #...# #.# #.# ###",
        "##.# #.# #.# #..# #.# #.. .#. #.# #.# #...# #.# #.# ..#",
        "#.## #.# #.# #..# #.# .#. .#. #.# #.# #...# .#. .#. ..#",
        "#..# #.# ##. #..# ##. ..# .#. #.# #.# #.#.# .#. .#. .#.",
        "#..# #.# #.. #.#. #.# ..# .#. #.# .#. #.#.# #.# .#. #..",
        "#..# .#. #.. .#.# #.# ##. .#. ### .#. .#.#. #.# .#. ###",
        ".... ... ... .... ... ... ... ... ... ..... ... ... ...",
        ".... ... ... .... ... ... ... ... ... ..... ... ... ..."}},
};
// clang-format on

// The glyph with one clear column of spacing after its ink.
TFontGlyph Spaced(const TFontGlyph& ink) {
    // The new glyph is one column wider than the ink, and the loop copies only the ink's columns:
    // a 3-column "a" becomes 4 wide, with its last column never set here.
    TFontGlyph g(static_cast<uint8_t>(ink.Width + 1), Rows);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < ink.Width; ++x)
            g.Set(x, y, ink.Get(x, y));
    return g;
}

} // namespace

// Glyph is assigned only on success, so on false the caller's glyph is left as it was;
// NarrowGlyphs in make_fonts ignores the result and so keeps bold.fon's glyph for every code this
// rejects.
bool Letter(uint32_t u, TFontGlyph& glyph) {
    // Below 0x80 the code itself is the base letter; at 0x80 and above, BaseLetter overwrites it,
    // so 0xE9 ("é") gives 'e'.
    char base = static_cast<char>(u);
    if (u >= 0x80 && !fontmarks::BaseLetter(u, base)) return false;
    TFontGlyph ink;
    // Digits, punctuation and blanks fail here before any sheet is searched. Read is asked for no
    // spacing because the mark may still widen the glyph.
    if (!((base >= 'a' && base <= 'z') || (base >= 'A' && base <= 'Z')) ||
        !fontsheet::Read(Sheets, base, 0, ink))
        return false;
    // The mark goes on before the spacing column, because Marked can grow the glyph on either side
    // and the clear column must follow the final width. A plain ASCII letter passes through Marked
    // unchanged.
    glyph = Spaced(fontmarks::Marked(ink, u, fontmarks::Face::Narrow));
    return true;
}

} // namespace narrow
