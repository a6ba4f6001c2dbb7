// The marks of the hand-drawn faces: the accented letters of Latin-1, the marks' shapes and their
// placing on small letters and capitals.
#include "tools/fonts/marks.h"

#include <algorithm>
#include <cstring>

#include "tools/fonts/sheet.h"

namespace fontmarks {

namespace {

constexpr int Rows = fontsheet::Rows;
constexpr int CedillaRow = 7; // the cedilla hangs under the base line (row 6)

enum class Mark { Grave, Acute, Circumflex, Tilde, Diaeresis, Ring, Cedilla };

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

// A mark's two rows of pixels ('#' ink, '.' paper), over a small letter and beside a capital, in
// each face (indexed by Face). Beside a capital the grave and the acute are strokes that slant as
// they do, as thick as the face's strokes, so that they read as accents and not as dots; the
// other marks keep to three or four columns there. The cedilla goes under the capital as under
// the small letter.
struct MarkShape {
    Mark Kind;
    const char* Small[2][2];
    const char* Capital[2][2];
};

// clang-format off
constexpr MarkShape MarkShapes[] = {
    //                 over a small letter:                    beside a capital:
    //                 beginner              narrow            beginner          narrow
    {Mark::Grave,      {{"#..",   ".#."},   {"#..",  ".#."}},  {{"##.",  ".##"},  {"#.",   ".#"}}},
    {Mark::Acute,      {{"..#",   ".#."},   {"..#",  ".#."}},  {{".##",  "##."},  {".#",   "#."}}},
    {Mark::Circumflex, {{".#.",   "#.#"},   {".#.",  "#.#"}},  {{".#.",  "#.#"},  {".#.",  "#.#"}}},
    {Mark::Tilde,      {{"#####", "....."}, {".#.#", "#.#."}}, {{".#.#", "#.#."}, {".#.#", "#.#."}}},
    {Mark::Diaeresis,  {{"##.##", "....."}, {"#.#",  "..."}},  {{"#.#",  "..."},  {"#.#",  "..."}}},
    {Mark::Ring,       {{".#.",   "#.#"},   {".#.",  "#.#"}},  {{".#.",  "#.#"},  {".#.",  "#.#"}}},
    {Mark::Cedilla,    {{".##",   "##."},   {".#",   "#."}},   {{".##",  "##."},  {".#",   "#."}}},
};
// clang-format on

const Accented* Find(uint32_t u) {
    for (const Accented& a : AccentedLetters)
        if (a.Code == u) return &a;
    return nullptr;
}

bool IsCapital(char ch) {
    return ch >= 'A' && ch <= 'Z';
}

// The glyph's pixel at (X, Y), paper outside it.
bool Ink(const TFontGlyph& g, int x, int y) {
    return x >= 0 && x < g.Width && y >= 0 && y < Rows && g.Get(x, y);
}

// True when a pixel of Rows, put with its left column at X and its top row at Y, falls on the
// letter's ink or next to it, at a side or a corner.
bool Touches(const TFontGlyph& letter, const char* const rows[2], int x, int y) {
    const int width = static_cast<int>(std::strlen(rows[0]));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < width; ++c)
            if (rows[r][c] == '#')
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (Ink(letter, x + c + dx, y + r + dy)) return true;
    return false;
}

} // namespace

bool BaseLetter(uint32_t u, char& base) {
    const Accented* a = Find(u);
    if (a) base = a->Base;
    return a != nullptr;
}

TFontGlyph Marked(const TFontGlyph& letter, uint32_t u, Face face) {
    const Accented* accented = Find(u);
    if (!accented) return letter;
    TFontGlyph glyph = letter;
    if (accented->Base == 'i') // the mark takes the place of the dot
        for (int x = 0; x < glyph.Width; ++x)
            glyph.Set(x, 0, false);
    const MarkShape* shape = nullptr;
    for (const MarkShape& s : MarkShapes)
        if (s.Kind == accented->With) shape = &s;
    const bool cedilla = accented->With == Mark::Cedilla;
    const bool beside = IsCapital(accented->Base) && !cedilla;
    const int f = static_cast<int>(face);
    const char* const* rows = beside ? shape->Capital[f] : shape->Small[f];
    const int markW = static_cast<int>(std::strlen(rows[0]));

    int left = glyph.Width, right = -1;
    for (int x = 0; x < glyph.Width; ++x)
        for (int y = 0; y < Rows; ++y)
            if (glyph.Get(x, y)) left = std::min(left, x), right = std::max(right, x);
    if (right < 0) return glyph;
    // The mark's middle on the letter's middle: the middle of its lower row's ink for an accent
    // whose lower row holds ink, so that a slanting accent stands on the letter's middle and
    // leans out to the side.
    int from = 0, to = markW - 1;
    const char* lower = rows[1];
    if (!cedilla && std::strchr(lower, '#')) {
        from = static_cast<int>(std::strchr(lower, '#') - lower);
        to = static_cast<int>(std::strrchr(lower, '#') - lower);
    }
    int markX = left + ((right - left) - (from + to)) / 2;
    const int markY = cedilla ? CedillaRow : 0;
    // Beside a capital: the first place right of that where the mark keeps off the letter.
    while (beside && Touches(glyph, rows, markX, markY))
        ++markX;

    const int shift = std::max(0, -markX);
    const int width = std::max<int>(glyph.Width, markX + markW) + shift;
    TFontGlyph out(static_cast<uint8_t>(width), Rows);
    for (int y = 0; y < Rows; ++y)
        for (int x = 0; x < glyph.Width; ++x)
            out.Set(x + shift, y, glyph.Get(x, y));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < markW; ++x)
            if (rows[y][x] == '#') out.Set(markX + shift + x, markY + y);
    return out;
}

} // namespace fontmarks
