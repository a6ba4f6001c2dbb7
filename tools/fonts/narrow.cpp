// The narrow face's letters: sheets of glyphs drawn at their final width, the accented letters
// of Latin-1 built from them, and the marks.
#include "tools/fonts/narrow.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "tools/fonts/sheet.h"

namespace narrow {

namespace {

using fontsheet::Sheet;
static_assert(Rows == fontsheet::Rows);

// clang-format off
const Sheet Sheets[] = {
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

// Diacritical marks, centred over the letter on rows 0 and 1 (the cedilla under the base line,
// on rows 7 and 8).
enum class Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

struct MarkShape {
    Mark Kind;
    const char* Row[2];
};

// clang-format off
constexpr MarkShape MarkShapes[] = {
    {Mark::Grave,      {"#..", ".#."}},
    {Mark::Acute,      {"..#", ".#."}},
    {Mark::Circumflex, {".#.", "#.#"}},
    {Mark::Tilde,      {".#.#", "#.#."}},
    {Mark::Diaeresis,  {"#.#", "..."}},
    {Mark::Ring,       {".#.", "#.#"}},
    {Mark::Cedilla,    {".#", "#."}},
};
// clang-format on

// The accented letters of Latin-1: the letter, its base letter and its mark.
struct Accented {
    uint32_t Code;
    char Base;
    Mark With;
};

constexpr Accented AccentedLetters[] = {
    {0xC0, 'A', Mark::Grave},      {0xC1, 'A', Mark::Acute},      {0xC2, 'A', Mark::Circumflex},
    {0xC3, 'A', Mark::Tilde},      {0xC4, 'A', Mark::Diaeresis},  {0xC5, 'A', Mark::Ring},
    {0xC7, 'C', Mark::Cedilla},    {0xC8, 'E', Mark::Grave},      {0xC9, 'E', Mark::Acute},
    {0xCA, 'E', Mark::Circumflex}, {0xCB, 'E', Mark::Diaeresis},  {0xCC, 'I', Mark::Grave},
    {0xCD, 'I', Mark::Acute},      {0xCE, 'I', Mark::Circumflex}, {0xCF, 'I', Mark::Diaeresis},
    {0xD1, 'N', Mark::Tilde},      {0xD2, 'O', Mark::Grave},      {0xD3, 'O', Mark::Acute},
    {0xD4, 'O', Mark::Circumflex}, {0xD5, 'O', Mark::Tilde},      {0xD6, 'O', Mark::Diaeresis},
    {0xD9, 'U', Mark::Grave},      {0xDA, 'U', Mark::Acute},      {0xDB, 'U', Mark::Circumflex},
    {0xDC, 'U', Mark::Diaeresis},  {0xDD, 'Y', Mark::Acute},      {0xE0, 'a', Mark::Grave},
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

bool RowsEqual(const TFontGlyph& g, int a, int b) {
    for (int x = 0; x < g.Width; ++x)
        if (g.Get(x, a) != g.Get(x, b)) return false;
    return true;
}

// A capital one row lower and one row shorter, to leave rows 0 and 1 to its mark: the lowest
// row that repeats the row above it is dropped.
void Lowered(TFontGlyph& g) {
    for (int r = 6; r >= 2; --r)
        if (RowsEqual(g, r, r - 1)) {
            for (int y = r; y >= 2; --y)
                for (int x = 0; x < g.Width; ++x)
                    g.Set(x, y, g.Get(x, y - 1));
            for (int x = 0; x < g.Width; ++x)
                g.Set(x, 1, false);
            return;
        }
}

// The letter with its mark centred over it (or under it): the glyph grows to the mark's width
// when the mark is the wider.
TFontGlyph WithMark(const TFontGlyph& ink, Mark mark) {
    const MarkShape* shape = nullptr;
    for (const MarkShape& s : MarkShapes)
        if (s.Kind == mark) shape = &s;
    const int markW = static_cast<int>(std::strlen(shape->Row[0]));
    const int width = std::max<int>(ink.Width, markW);
    TFontGlyph out(static_cast<uint8_t>(width), Rows);
    const int inkX = (width - ink.Width) / 2, markX = (width - markW) / 2;
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < ink.Width; ++x)
            if (ink.Get(x, y)) out.Set(inkX + x, y);
    const int markY = mark == Mark::Cedilla ? 7 : 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < markW; ++x)
            if (shape->Row[y][x] == '#') out.Set(markX + x, markY + y);
    return out;
}

// The glyph with one clear column of spacing after its ink.
TFontGlyph Spaced(const TFontGlyph& ink) {
    TFontGlyph g(static_cast<uint8_t>(ink.Width + 1), Rows);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < ink.Width; ++x)
            g.Set(x, y, ink.Get(x, y));
    return g;
}

} // namespace

bool Letter(uint32_t u, TFontGlyph& glyph) {
    TFontGlyph ink;
    if (u < 0x80) {
        const char ch = static_cast<char>(u);
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z')) ||
            !fontsheet::Read(Sheets, ch, 0, ink))
            return false;
        glyph = Spaced(ink);
        return true;
    }
    for (const Accented& a : AccentedLetters) {
        if (a.Code != u) continue;
        if (!fontsheet::Read(Sheets, a.Base, 0, ink)) return false;
        if (a.Base == 'i') // the mark takes the place of the dot
            for (int x = 0; x < ink.Width; ++x)
                ink.Set(x, 0, false);
        if (a.Base >= 'A' && a.Base <= 'Z' && a.With != Mark::Cedilla) Lowered(ink);
        glyph = Spaced(WithMark(ink, a.With));
        return true;
    }
    return false;
}

} // namespace narrow
