// The application font's hand-drawn glyphs: sheets of skeletons, the accented letters of Latin-1
// built from them, and the marks.
#include "tools/fonts/letters.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/fonts/sheet.h"

namespace letters {

namespace {

using fontsheet::Sheet;
static_assert(Rows == fontsheet::Rows);

// clang-format off
const Sheet Sheets[] = {
    {"abcdefghijklm", {
        ".... #... .... ...# .... .## .... #... # .# #... #. .....",
        ".... #... .... ...# .... #.. .... #... . .. #... #. .....",
        ".##. ##.. .### .### .##. ### .### ###. # .# #..# #. ##.#.",
        "...# #..# #... #..# #..# #.. #..# #..# # .# #.#. #. #.#.#",
        ".### #..# #... #..# #### #.. #..# #..# # .# ##.. #. #.#.#",
        "#..# #..# #... #..# #... #.. #..# #..# # .# #.#. #. #.#.#",
        ".### .##. .### .### .### #.. .### #..# # .# #..# .# #.#.#",
        ".... .... .... .... .... ... ...# .... . .# .... .. .....",
        ".... .... .... .... .... ... ###. .... . #. .... .. ....."}},
    {"nopqrstuvwxyz", {
        ".... .... .... .... .... .... ... .... ..... ..... ..... .... ....",
        ".... .... .... .... .... .... #.. .... ..... ..... ..... .... ....",
        "###. .##. ###. .### #.## .### ### #..# #...# #...# #...# #..# ####",
        "#..# #..# #..# #..# ##.. #... #.. #..# #...# #...# .#.#. #..# ...#",
        "#..# #..# #..# #..# #... .##. #.. #..# .#.#. #.#.# ..#.. #..# ..#.",
        "#..# #..# #..# #..# #... ...# #.. #..# .#.#. #.#.# .#.#. #..# .#..",
        "#..# .##. ###. .### #... ###. .## .### ..#.. .#.#. #...# .### ####",
        ".... .... #... ...# .... .... ... .... ..... ..... ..... ..#. ....",
        ".... .... #... ...# .... .... ... .... ..... ..... ..... #... ...."}},
    {".,:;!?'\"-", {
        ". .. . .. . .... . ... ...",
        ". .. . .. # .##. # #.# ...",
        ". .. . .. # #..# # #.# ...",
        ". .. # .# # ..#. . ... ...",
        ". .. . .. # .#.. . ... ###",
        ". .. . .. . .... . ... ...",
        "# .# # .# # .#.. . ... ...",
        ". #. . #. . .... . ... ...",
        ". .. . .. . .... . ... ..."}},
};
// clang-format on

// Glyphs drawn already bold, pixel for pixel as they are shown: the capitals and the digits,
// whose shapes hang on single pixels (the diagonal of N, the spur of G, the point of V, a zero
// narrower than O, an 8 whose upper loop is smaller than its lower), and the small letters with
// diagonal strokes, whose angles the emboldening would fill. The capitals are 7 rows high, up to
// the ascenders; the digits 6.
// clang-format off
const Sheet BoldSheets[] = {
    {"ABCDEFGHI", {
        "..#.. ####. .#### ###.. ##### ##### .##### ##.## ####",
        ".###. ##.## ##... ##.## ##... ##... ##.... ##.## .##.",
        "##.## ##.## ##... ##.## ##... ##... ##.... ##.## .##.",
        "##.## ####. ##... ##.## ####. ###.. ##.### ##### .##.",
        "##### ##.## ##... ##.## ##... ##... ##..## ##.## .##.",
        "##.## ##.## ##... ##.## ##... ##... ##..## ##.## .##.",
        "##.## ####. .#### ###.. ##### ##... .####. ##.## ####",
        "..... ..... ..... ..... ..... ..... ...... ..... ....",
        "..... ..... ..... ..... ..... ..... ...... ..... ...."}},
    {"JKLMNOPQR", {
        "...## ##.## ##... ##...## ##...## .####. ####. .####. ####.",
        "...## ##.## ##... ###.### ###..## ##..## ##.## ##..## ##.##",
        "...## ####. ##... ##.#.## ####.## ##..## ##.## ##..## ##.##",
        "...## ###.. ##... ##.#.## ##.#.## ##..## ####. ##..## ####.",
        "...## ####. ##... ##...## ##.#### ##..## ##... ##..## ###..",
        "##.## ##.## ##... ##...## ##..### ##..## ##... ##.### ##.##",
        ".###. ##.## ##### ##...## ##...## .####. ##... .##### ##.##",
        "..... ..... ..... ....... ....... ...... ..... ....## .....",
        "..... ..... ..... ....... ....... ...... ..... ...... ....."}},
    {"STUVWXYZ", {
        ".#### ###### ##.## ##...## ##...## ##..## ##..## #####",
        "##... ..##.. ##.## ##...## ##...## ##..## ##..## ...##",
        "##... ..##.. ##.## .##.##. ##...## .####. .####. ..##.",
        ".###. ..##.. ##.## .##.##. ##.#.## ..##.. ..##.. .##..",
        "...## ..##.. ##.## ..###.. ##.#.## .####. ..##.. ##...",
        "...## ..##.. ##.## ..###.. ##.#.## ##..## ..##.. ##...",
        "####. ..##.. .###. ...#... .##.##. ##..## ..##.. #####",
        "..... ...... ..... ....... ....... ...... ...... .....",
        "..... ...... ..... ....... ....... ...... ...... ....."}},
    {"0123456789", {
        "..... .... ..... ..... ..... ..... ..... ..... ..... .....",
        ".###. .##. .###. ####. ..##. ##### ..##. ##### .###. .###.",
        "##.## ###. ##.## ...## .###. ##... .##.. ...## .#.#. ##.##",
        "##.## .##. ...## .###. #.##. ####. ####. ..##. .###. ##.##",
        "##.## .##. ..##. ...## ##### ...## ##.## ..##. ##.## .####",
        "##.## .##. .##.. ...## ..##. ...## ##.## .##.. ##.## ...##",
        ".###. #### ##### ####. ..##. ####. .###. .##.. .###. .###.",
        "..... .... ..... ..... ..... ..... ..... ..... ..... .....",
        "..... .... ..... ..... ..... ..... ..... ..... ..... ....."}},
    {"vwx", {
        "...... ....... ......",
        "...... ....... ......",
        "##..## ##...## ##..##",
        "##..## ##...## .####.",
        "##..## ##.#.## ..##..",
        ".####. ##.#.## .####.",
        "..##.. .##.##. ##..##",
        "...... ....... ......",
        "...... ....... ......"}},
};

// The capitals that carry a mark above them, 5 rows high under the mark's two rows; the A with a
// flat top, on which an accent stands apart from the letter's legs.
const Sheet ShortCapitals[] = {
    {"AEINOUY", {
        "..... ..... .... ....... ...... ..... ......",
        "..... ..... .... ....... ...... ..... ......",
        "##### ##### #### ##...## .####. ##.## ##..##",
        "##.## ##... .##. ###..## ##..## ##.## .####.",
        "##### ####. .##. ##.#.## ##..## ##.## ..##..",
        "##.## ##... .##. ##..### ##..## ##.## ..##..",
        "##.## ##### #### ##...## .####. .###. ..##..",
        "..... ..... .... ....... ...... ..... ......",
        "..... ..... .... ....... ...... ..... ......"}},
};
// clang-format on

// The accented letters of Latin-1: the letter, its base letter and its mark.
struct Accented {
    uint32_t Code;
    char Base;
    Mark With;
};

constexpr Accented AccentedLetters[] = {
    {0xC0, 'A', Mark::LongGrave},  {0xC1, 'A', Mark::LongAcute},  {0xC2, 'A', Mark::Circumflex},
    {0xC3, 'A', Mark::Tilde},      {0xC4, 'A', Mark::Diaeresis},  {0xC5, 'A', Mark::Ring},
    {0xC7, 'C', Mark::Cedilla},    {0xC8, 'E', Mark::LongGrave},  {0xC9, 'E', Mark::LongAcute},
    {0xCA, 'E', Mark::Circumflex}, {0xCB, 'E', Mark::Diaeresis},  {0xCC, 'I', Mark::LongGrave},
    {0xCD, 'I', Mark::LongAcute},  {0xCE, 'I', Mark::Circumflex}, {0xCF, 'I', Mark::Diaeresis},
    {0xD1, 'N', Mark::Tilde},      {0xD2, 'O', Mark::LongGrave},  {0xD3, 'O', Mark::LongAcute},
    {0xD4, 'O', Mark::Circumflex}, {0xD5, 'O', Mark::Tilde},      {0xD6, 'O', Mark::Diaeresis},
    {0xD9, 'U', Mark::LongGrave},  {0xDA, 'U', Mark::LongAcute},  {0xDB, 'U', Mark::Circumflex},
    {0xDC, 'U', Mark::Diaeresis},  {0xDD, 'Y', Mark::LongAcute},  {0xE0, 'a', Mark::Grave},
    {0xE1, 'a', Mark::Acute},      {0xE2, 'a', Mark::Circumflex}, {0xE3, 'a', Mark::Tilde},
    {0xE4, 'a', Mark::Diaeresis},  {0xE5, 'a', Mark::Ring},       {0xE7, 'c', Mark::Cedilla},
    {0xE8, 'e', Mark::Grave},      {0xE9, 'e', Mark::Acute},      {0xEA, 'e', Mark::Circumflex},
    {0xEB, 'e', Mark::Diaeresis},  {0xEC, 'i', Mark::Grave},      {0xED, 'i', Mark::Acute},
    {0xEE, 'i', Mark::Circumflex}, {0xEF, 'i', Mark::Diaeresis},  {0xF1, 'n', Mark::Tilde},
    {0xF2, 'o', Mark::Grave},      {0xF3, 'o', Mark::Acute},      {0xF4, 'o', Mark::Circumflex},
    {0xF5, 'o', Mark::Tilde},      {0xF6, 'o', Mark::Diaeresis},  {0xF9, 'u', Mark::Grave},
    {0xFA, 'u', Mark::Acute},      {0xFB, 'u', Mark::Circumflex}, {0xFC, 'u', Mark::Diaeresis},
    {0xFD, 'y', Mark::Acute},      {0xFF, 'y', Mark::Diaeresis},
};

// Characters drawn as another one: the soft hyphen as the hyphen.
constexpr std::pair<uint32_t, char> SameAs[] = {{0xAD, '-'}};

// The glyph of a character of the sheets; Bold tells whether it is drawn already bold.
bool SheetGlyph(char ch, TFontGlyph& cell, bool& bold) {
    bold = fontsheet::Read(BoldSheets, ch, 1, cell);
    return bold || fontsheet::Read(Sheets, ch, 1, cell);
}

// The mark's pixels, centred over the letter: rows from row 0 (or from row 7 for the cedilla).
// An accent whose lower row holds ink is centred by that row, so that a slanting accent stands
// on the letter's middle and leans out to the side.
struct MarkShape {
    Mark Kind;
    const char* Row[2];
};

// clang-format off
constexpr MarkShape MarkShapes[] = {
    {Mark::Grave,      {"#..", ".#."}},
    {Mark::Acute,      {"..#", ".#."}},
    {Mark::LongGrave,  {"##..", "..##"}},
    {Mark::LongAcute,  {"..##", "##.."}},
    {Mark::Circumflex, {".#.", "#.#"}},
    {Mark::Tilde,      {"#####", "....."}},
    {Mark::Diaeresis,  {"##.##", "....."}},
    {Mark::Ring,       {".#.", "#.#"}},
    {Mark::Cedilla,    {".##", "##."}},
};
// clang-format on

} // namespace

bool Skeleton(uint32_t u, TFontGlyph& cell, Mark& mark, bool& bold) {
    mark = Mark::None;
    for (const auto& [code, ch] : SameAs)
        if (u == code) return SheetGlyph(ch, cell, bold);
    if (u < 0x80) return SheetGlyph(static_cast<char>(u), cell, bold);
    for (const Accented& a : AccentedLetters) {
        if (a.Code != u) continue;
        mark = a.With;
        // A capital under a mark is the shorter one that leaves the mark its two rows.
        const bool under = a.Base >= 'A' && a.Base <= 'Z' && mark != Mark::Cedilla;
        bold = under;
        if (under ? !fontsheet::Read(ShortCapitals, a.Base, 1, cell)
                  : !SheetGlyph(a.Base, cell, bold))
            return false;
        if (a.Base == 'i') // the accent takes the place of the dot
            for (int x = 0; x < cell.Width; ++x)
                cell.Set(x, 0, false);
        return true;
    }
    return false;
}

void PutMark(TFontGlyph& glyph, Mark mark) {
    const MarkShape* shape = nullptr;
    for (const MarkShape& s : MarkShapes)
        if (s.Kind == mark) shape = &s;
    if (!shape) return;
    int left = glyph.Width, right = -1;
    for (int x = 0; x < glyph.Width; ++x)
        for (int y = 0; y < Rows; ++y)
            if (glyph.Get(x, y)) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) return;
    // A mark wider than a narrow letter reaches over its sides: the cell grows by two columns on
    // each side (the font tool trims the glyph to its ink afterwards).
    constexpr int Margin = 2;
    TFontGlyph wide(static_cast<uint8_t>(glyph.Width + 2 * Margin), Rows);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            wide.Set(x + Margin, y, glyph.Get(x, y));
    const int width = static_cast<int>(std::strlen(shape->Row[0]));
    // The inked columns of the mark that are centred over the letter's.
    const std::string lower = shape->Row[1];
    int from = 0, to = width - 1;
    if (mark != Mark::Cedilla && lower.find('#') != std::string::npos)
        from = static_cast<int>(lower.find('#')), to = static_cast<int>(lower.rfind('#'));
    const int x0 = Margin + left + ((right - left) - (from + to)) / 2;
    const int y0 = mark == Mark::Cedilla ? 7 : 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < width; ++x)
            if (shape->Row[y][x] == '#') wide.Set(x0 + x, y0 + y);
    glyph = wide;
}

} // namespace letters
