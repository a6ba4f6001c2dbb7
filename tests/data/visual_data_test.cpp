// Checks the visual files of the installation in data/: the fonts, the game's picture file, the
// title picture file and the window icon, against what the program expects of them.
#include <gtest/gtest.h>

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "game/libballoon.h"
#include "game/librange.h"
#include "platform/libgraph.h"
#include "platform/libshape.h"

namespace {

const std::string DataDir = std::string(ZEFO_SOURCE_DIR) + "/data/";

constexpr uint8_t Key = 13; // transparent colour of the game's sprites

// Loads entries 1 .. Count of a picture file (the title file's first entry as raw bytes).
struct ShapeFile {
    explicit ShapeFile(const std::string& base, uint16_t count, bool rawFirst = false) {
        OpenShapeFile(ShortString(DataDir + base));
        Version = ShapeFileVersion();
        for (uint16_t i = 1; i <= count; ++i) {
            if (i == 1 && rawFirst) {
                LoadRawShape(Raw, 1);
                Images.push_back(nullptr);
                continue;
            }
            TImageBuffer* img = nullptr;
            LoadShape(img, i);
            Images.push_back(img);
        }
        CloseShapeFile();
    }
    ~ShapeFile() {
        for (TImageBuffer*& p : Images)
            FreeShape(p);
    }
    // Entry I (from 1).
    const TImageBuffer& operator[](int i) const { return *Images[static_cast<size_t>(i - 1)]; }
    int Version = 0;
    std::vector<TImageBuffer*> Images;
    std::vector<uint8_t> Raw;
};

bool HasVisiblePixel(const TImageBuffer& img, uint8_t transparent) {
    return std::any_of(img.Pixels.begin(), img.Pixels.end(),
                       [&](uint8_t v) { return v != transparent; });
}

void ExpectPalette(const std::vector<uint8_t>& pal, const std::vector<int>& defaults,
                   const char* what) {
    ASSERT_EQ(pal.size(), 768u) << what;
    for (size_t i = 0; i < pal.size(); ++i)
        ASSERT_LE(pal[i], 63) << what << ": component " << i;
    for (int c : defaults) {
        const uint8_t* rgb = &pal[static_cast<size_t>(c) * 3];
        const uint8_t expect[3] = {c == 255 ? uint8_t(63) : DefaultColors[c][0],
                                   c == 255 ? uint8_t(63) : DefaultColors[c][1],
                                   c == 255 ? uint8_t(63) : DefaultColors[c][2]};
        EXPECT_TRUE(std::equal(rgb, rgb + 3, expect))
            << what << ": colour " << c << " not the default";
    }
}

// ---------------------------------------------------------------------------------------------

struct FontCase {
    const char* Name;
    int Type;
    int MaxHeight;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const FontCase& c, std::ostream* os) {
    *os << c.Name;
}

// A 320 by 200 screen on the dummy video driver, made with data/ as the current folder, so that
// it loads data/rom8.fon as its system font as the program does.
class DataScreen {
public:
    DataScreen() {
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd)) OldDir = cwd;
        if (chdir(DataDir.c_str()) != 0) return;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        if (SDL_Init(SDL_INIT_VIDEO) < 0) return;
        Scr = TGraphScreen320::InitCleared();
    }
    ~DataScreen() {
        delete Scr;
        SDL_Quit();
        if (!OldDir.empty() && chdir(OldDir.c_str()) != 0) ADD_FAILURE() << "cannot go back";
    }
    TGraphScreen320* Scr = nullptr;
    std::string OldDir;
};

class VisualFonts : public ::testing::TestWithParam<FontCase> {};

TEST_P(VisualFonts, ParseAndCoverLatin1) {
    const FontCase c = GetParam();
    DataScreen data;
    ASSERT_NE(data.Scr, nullptr);
    TGraphScreen& screen = *data.Scr;
    TBitmapFont* font = nullptr;
    ASSERT_EQ(screen.LoadFont(ShortString(DataDir + c.Name), font), 0) << c.Name;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Type(), c.Type);
    EXPECT_GE(font->Height(), 7);
    EXPECT_LE(font->Height(), c.MaxHeight);
    for (int ch = 32; ch <= 255; ++ch)
        EXPECT_GT(font->GlyphWidth(static_cast<uint8_t>(ch)), 0)
            << c.Name << " lacks character " << ch;
    screen.SetFont(font);
    // Room the layouts leave: five score digits (all of one width, so the score keeps its
    // place) in the game font, and a 15-letter word in the disc's box.
    if (c.Type == 1) {
        EXPECT_LE(screen.TextWidth("00000"), 39);
        for (char d = '1'; d <= '9'; ++d)
            EXPECT_EQ(font->GlyphWidth(d), font->GlyphWidth('0'));
    }
    EXPECT_LE(screen.TextWidth("MMMMMMMMMMMMMMM"), 141);
    // The code-page-850 letters typed without Unicode look like their Latin-1 twins.
    for (auto [cp850, latin1] : {std::pair{0x85, 0xE0},
                                 {0x8A, 0xE8},
                                 {0x82, 0xE9},
                                 {0x8D, 0xEC},
                                 {0x95, 0xF2},
                                 {0x97, 0xF9},
                                 {0x87, 0xE7}}) {
        int w1 = 0, w2 = 0, b1 = 0, b2 = 0;
        const uint8_t* g1 = font->GlyphRows(static_cast<uint8_t>(cp850), w1, b1);
        const uint8_t* g2 = font->GlyphRows(static_cast<uint8_t>(latin1), w2, b2);
        ASSERT_TRUE(g1 && g2 && w1 == w2);
        EXPECT_TRUE(std::equal(g1, g1 + b1 * font->Height(), g2)) << c.Name << " code " << cp850;
    }
    screen.FreeFont(font);
}

INSTANTIATE_TEST_SUITE_P(Data, VisualFonts,
                         ::testing::Values(FontCase{"rom8", 0, 12}, FontCase{"bold", 1, 9},
                                           FontCase{"comic", 1, 9}, FontCase{"narrow", 1, 9}),
                         [](const auto& info) { return std::string(info.param.Name); });

// ---- The application font's letters, for children learning to read ---------------------------

// A glyph as rows of ink ('#') and paper ('.'), all of the font's height.
std::vector<std::string> GlyphPicture(const TBitmapFont& font, uint8_t ch) {
    int width = 0, bpr = 0;
    const uint8_t* rows = font.GlyphRows(ch, width, bpr);
    std::vector<std::string> out(font.Height(), std::string(static_cast<size_t>(width), '.'));
    for (int y = 0; rows && y < font.Height(); ++y)
        for (int x = 0; x < width; ++x)
            if (rows[y * bpr + x / 8] & (0x80 >> (x % 8))) out[y][x] = '#';
    return out;
}

// First and last row holding ink (-1, -1 for a blank glyph).
std::pair<int, int> InkRows(const std::vector<std::string>& g) {
    int top = -1, bottom = -1;
    for (int y = 0; y < static_cast<int>(g.size()); ++y)
        if (g[y].find('#') != std::string::npos) {
            if (top < 0) top = y;
            bottom = y;
        }
    return {top, bottom};
}

// Pixels in which two glyphs differ, B's left edge Shift columns right of A's (left of it when
// negative).
int PixelsApart(const std::vector<std::string>& a, const std::vector<std::string>& b,
                int shift = 0) {
    auto ink = [](const std::string& row, int x) {
        return x >= 0 && x < static_cast<int>(row.size()) && row[x] == '#';
    };
    int n = 0;
    for (size_t y = 0; y < a.size(); ++y) {
        const int wa = static_cast<int>(a[y].size()), wb = static_cast<int>(b[y].size());
        for (int x = std::min(0, shift); x < std::max(wa, wb + shift); ++x)
            n += ink(a[y], x) != ink(b[y], x - shift);
    }
    return n;
}

// The glyph cut to its inked columns.
std::vector<std::string> InkedColumns(std::vector<std::string> g) {
    size_t left = std::string::npos, right = 0;
    for (const std::string& row : g)
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '#') left = std::min(left, x), right = std::max(right, x);
    if (left == std::string::npos) return g;
    for (std::string& row : g)
        row = row.substr(left, right - left + 1);
    return g;
}

// The fewest pixels in which two glyphs differ however their inked columns are lined up: at the
// left, at the right, anywhere between, or one pixel beyond.
int FewestPixelsApart(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::vector<std::string> ia = InkedColumns(a), ib = InkedColumns(b);
    const int room = static_cast<int>(ia[0].size()) - static_cast<int>(ib[0].size());
    int fewest = INT_MAX;
    for (int shift = std::min(0, room) - 1; shift <= std::max(0, room) + 1; ++shift)
        fewest = std::min(fewest, PixelsApart(ia, ib, shift));
    return fewest;
}

std::string Shown(const std::vector<std::string>& g) {
    std::string s;
    for (const std::string& row : g)
        s += row + "\n";
    return s;
}

// Reads data/NAME.fon with the screen's own parser.
bool ReadDataFont(const std::string& name, TBitmapFont& font) {
    FILE* f = std::fopen((DataDir + name + ".fon").c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes(70000);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return ParseFontBytes(bytes.data(), bytes.size(), font) == 0;
}

struct LetterFace {
    const char* Name;
    int MinApart; // pixels in which letters that look alike differ at least
    int Stroke;   // width of the strokes: 2 in the application font, 1 in the narrow face
};
void PrintTo(const LetterFace& f, std::ostream* os) {
    *os << f.Name;
}

class LetterShapes : public ::testing::TestWithParam<LetterFace> {
protected:
    void SetUp() override { ASSERT_TRUE(ReadDataFont(GetParam().Name, Font)) << GetParam().Name; }
    std::vector<std::string> Glyph(uint8_t ch) const { return GlyphPicture(Font, ch); }
    TBitmapFont Font;
};

TEST_P(LetterShapes, LowerCaseAndCapitalsAreTallEnoughOnOneBaseLine) {
    const int baseLine = InkRows(Glyph('x')).second;
    for (char ch : std::string("acemnorsuvwxz")) {
        const auto [top, bottom] = InkRows(Glyph(ch));
        EXPECT_GE(bottom - top + 1, 5) << "x-height of " << ch << "\n" << Shown(Glyph(ch));
        EXPECT_EQ(bottom, baseLine) << ch;
    }
    // Capitals are as tall as the ascenders in the application font, at least 6 rows in the
    // narrow face (Q's tail may reach below the base line).
    const int ascender = InkRows(Glyph('l')).first;
    for (char ch = 'A'; ch <= 'Z'; ++ch) {
        const auto [top, bottom] = InkRows(Glyph(ch));
        if (GetParam().Stroke == 2) {
            EXPECT_EQ(top, ascender) << "height of " << ch << "\n" << Shown(Glyph(ch));
        } else {
            EXPECT_GE(baseLine - top + 1, 6) << "height of " << ch << "\n" << Shown(Glyph(ch));
        }
        EXPECT_GE(bottom, baseLine) << ch;
    }
    // Ascenders stand above the lower case, descenders go below the base line.
    for (char ch : std::string("bdhkl"))
        EXPECT_LT(InkRows(Glyph(ch)).first, InkRows(Glyph('x')).first) << ch;
    for (char ch : std::string("gjpqy"))
        EXPECT_GT(InkRows(Glyph(ch)).second, baseLine) << ch;
}

// Strokes two pixels thick (the application font) double the difference that one-pixel strokes
// (the narrow face) make.
TEST_P(LetterShapes, LettersThatLookAlikeAreApart) {
    const int apart = GetParam().MinApart;
    EXPECT_GE(PixelsApart(Glyph('a'), Glyph('o')), apart) << Shown(Glyph('a')) << Shown(Glyph('o'));
    for (auto [x, y] : {std::pair{'I', 'l'},
                        {'I', '1'},
                        {'l', '1'},
                        {'e', 'c'},
                        {'n', 'h'},
                        {'u', 'v'},
                        {'U', 'V'}})
        EXPECT_GE(PixelsApart(Glyph(x), Glyph(y)), apart) << x << " and " << y << "\n"
                                                          << Shown(Glyph(x)) << Shown(Glyph(y));
    // The narrow face takes its digits from the application font.
    if (GetParam().Stroke == 2) {
        EXPECT_LT(InkedColumns(Glyph('0'))[0].size(), InkedColumns(Glyph('O'))[0].size())
            << "a zero narrower than O\n"
            << Shown(Glyph('0')) << Shown(Glyph('O'));
    }
}

// Every two capitals or digits, and every two small letters or digits, differ in as many pixels
// as letters that look alike (4 in the application font) wherever the one stands against the other.
TEST_P(LetterShapes, LettersAndDigitsDifferHoweverLinedUp) {
    for (const std::string set :
         {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "abcdefghijklmnopqrstuvwxyz0123456789"})
        for (size_t i = 0; i < set.size(); ++i)
            for (size_t j = i + 1; j < set.size(); ++j) {
                const auto a = Glyph(set[i]), b = Glyph(set[j]);
                EXPECT_GE(FewestPixelsApart(a, b), GetParam().MinApart)
                    << set[i] << " and " << set[j] << "\n"
                    << Shown(a) << Shown(b);
            }
}

// The accented capitals of Latin-1 and their plain capitals.
constexpr std::pair<const char*, char> AccentedCapitals[] = {
    {"\xC0\xC1\xC2\xC3\xC4\xC5", 'A'}, {"\xC7", 'C'}, {"\xC8\xC9\xCA\xCB", 'E'},
    {"\xCC\xCD\xCE\xCF", 'I'},         {"\xD1", 'N'}, {"\xD2\xD3\xD4\xD5\xD6", 'O'},
    {"\xD9\xDA\xDB\xDC", 'U'},         {"\xDD", 'Y'},
};

// The pixels of A that B lacks, B's left edge Shift columns right of A's: a glyph on which B is
// drawn whole, and this much more.
std::vector<std::string> Beyond(const std::vector<std::string>& a,
                                const std::vector<std::string>& b, int shift) {
    std::vector<std::string> out = a;
    for (size_t y = 0; y < a.size(); ++y)
        for (int x = 0; x < static_cast<int>(a[y].size()); ++x)
            if (x - shift >= 0 && x - shift < static_cast<int>(b[y].size()) &&
                b[y][x - shift] == '#')
                out[y][x] = '.';
    return out;
}

int InkCount(const std::vector<std::string>& g) {
    int n = 0;
    for (const std::string& row : g)
        n += static_cast<int>(std::count(row.begin(), row.end(), '#'));
    return n;
}

// A mend: the accented capitals were short, as tall as the small letters (in the narrow face O
// with a grave was o with a grave), so that CITTÀ or PERCHÉ ended in something like a small
// letter. Each accented capital is its plain capital, whole and at its full height, with a mark of
// at most 5 pixels, and differs from its own small letter in at least 4 pixels, however the two
// are lined up within one pixel left or right.
TEST_P(LetterShapes, AccentedCapitalsAreTheirFullCapitalsWithAMark) {
    for (const auto& [accented, plain] : AccentedCapitals)
        for (const char* p = accented; *p; ++p) {
            const int code = static_cast<uint8_t>(*p);
            const auto g = Glyph(static_cast<uint8_t>(code)), capital = Glyph(plain);
            const auto small = Glyph(static_cast<uint8_t>(code + 0x20));
            int mark = INT_MAX;
            for (int shift = -1; shift <= 1; ++shift)
                if (PixelsApart(g, capital, shift) == InkCount(Beyond(g, capital, shift)))
                    mark = std::min(mark, InkCount(Beyond(g, capital, shift)));
            EXPECT_LE(mark, 5) << code << " on " << plain << "\n" << Shown(g) << Shown(capital);
            EXPECT_GE(mark, 2) << code << "\n" << Shown(g);
            for (int shift = -1; shift <= 1; ++shift)
                EXPECT_GE(PixelsApart(g, small, shift), 4) << code << " and its small letter\n"
                                                           << Shown(g) << Shown(small);
        }
}

// A grave or acute accent on a capital is a slanting stroke beside the capital's top: on rows 0
// and 1, at least one pixel more than the stroke's width over as many columns, its upper row to
// the left of its lower one for the grave and to the right for the acute, so that it reads as an
// accent and not as a dot. The mark is what the accented capital holds beyond its plain capital.
TEST_P(LetterShapes, AccentsOnCapitalsAreSlantingStrokes) {
    const int baseLine = InkRows(Glyph('x')).second;
    for (const auto& [accented, grave] :
         {std::pair{"\xC0\xC8\xCC\xD2\xD9", true}, {"\xC1\xC9\xCD\xD3\xDA\xDD", false}})
        for (const char* p = accented; *p; ++p) {
            const auto g = Glyph(static_cast<uint8_t>(*p));
            const int code = static_cast<uint8_t>(*p);
            char plain = 0;
            for (const auto& [letters, capital] : AccentedCapitals)
                if (std::strchr(letters, *p)) plain = capital;
            const auto mark = Beyond(g, Glyph(plain), 0);
            EXPECT_EQ(InkCount(mark), PixelsApart(g, Glyph(plain))) << code << "\n" << Shown(g);
            EXPECT_EQ(InkRows(mark).second, 1) << code << "\n" << Shown(g);
            EXPECT_EQ(InkRows(g).second, baseLine) << code;
            int pixels = 0, left = INT_MAX, right = -1;
            double middle[2] = {0, 0};
            for (int y = 0; y < 2; ++y) {
                int n = 0;
                for (int x = 0; x < static_cast<int>(mark[y].size()); ++x)
                    if (mark[y][x] == '#') {
                        ++n, middle[y] += x;
                        left = std::min(left, x), right = std::max(right, x);
                    }
                ASSERT_GT(n, 0) << code << " row " << y << "\n" << Shown(g);
                middle[y] /= n, pixels += n;
            }
            EXPECT_GE(pixels, GetParam().Stroke + 1) << code << "\n" << Shown(g);
            EXPECT_GE(right - left + 1, GetParam().Stroke + 1) << code << "\n" << Shown(g);
            EXPECT_EQ(middle[0] < middle[1], grave) << code << "\n" << Shown(g);
        }
}

TEST_P(LetterShapes, DashesFitTheTopTenAndTheReport) {
    const int dash = Font.GlyphWidth('-'), digit = Font.GlyphWidth('0');
    // An empty top-ten row: twenty dashes at the left of a 180-pixel column, the eight digits of
    // the score at its right, with room between them.
    EXPECT_LE(20 * dash + 8 * digit + 8, 180);
    // The results report's separator line on one 245-pixel line of the viewer.
    EXPECT_LE(39 * dash, 245);
}

INSTANTIATE_TEST_SUITE_P(Data, LetterShapes,
                         ::testing::Values(LetterFace{"bold", 4, 2}, LetterFace{"comic", 4, 2},
                                           LetterFace{"narrow", 2, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The narrow face sets a word of twelve letters of Italian, four of them as wide as m, w, M, W
// and one a vowel with a grave or acute accent (Italian writes at most one accent in a word; a
// capital carries it beside its top, so it is wider than the plain capital), whole on a balloon
// label (with its thin margins of two columns), whatever the other seven letters are.
TEST(NarrowFace, TwelveLettersFitABalloonLabel) {
    TBitmapFont narrow;
    ASSERT_TRUE(ReadDataFont("narrow", narrow));
    const std::string accented = "\xE0\xE8\xE9\xEC\xED\xF2\xF3\xF9\xFA"  // accented vowels
                                 "\xC0\xC8\xC9\xCC\xCD\xD2\xD3\xD9\xDA"; // and capitals
    std::string letters;
    for (char c = 'a'; c <= 'z'; ++c)
        letters += {c, static_cast<char>(c - 'a' + 'A')};
    const std::string wide = "mwMW";
    int widest = 0, widestOther = 0, widestAccented = 0;
    for (char c : letters) {
        int& most = wide.find(c) != std::string::npos ? widest : widestOther;
        most = std::max(most, narrow.GlyphWidth(static_cast<uint8_t>(c)));
    }
    for (char c : accented)
        widestAccented = std::max(widestAccented, narrow.GlyphWidth(static_cast<uint8_t>(c)));
    EXPECT_LE(4 * widest + widestAccented + 7 * widestOther + 4, LabelMaxW);
}

TEST(VisualFonts, SystemFontIsEightByEight) {
    DataScreen data; // loads "ROM8" from the current folder
    ASSERT_NE(data.Scr, nullptr);
    ASSERT_NE(SystemFont, nullptr);
    EXPECT_EQ(SystemFont->Type(), 0);
    EXPECT_EQ(SystemFont->Height(), 8);
    EXPECT_EQ(SystemFont->GlyphWidth('W'), 8);
    // A glyph drawn on the screen: "H" has ink in its first and last inked columns.
    data.Scr->SetFont(SystemFont);
    data.Scr->SetColor(15);
    data.Scr->DrawTextAt(10, 10, "H");
    int ink = 0;
    for (int y = 10; y < 18; ++y)
        for (int x = 10; x < 18; ++x)
            ink += data.Scr->GetPixel(x, y) == 15;
    EXPECT_GT(ink, 10);
}

// ---------------------------------------------------------------------------------------------

class GamePictures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { File = new ShapeFile("ZEFO", 123); }
    static void TearDownTestSuite() {
        delete File;
        File = nullptr;
    }
    static const TImageBuffer& Shape(int i) { return (*File)[i]; }
    static ShapeFile* File;
};
ShapeFile* GamePictures::File = nullptr;

TEST_F(GamePictures, VersionOneWithExactly123Entries) {
    EXPECT_EQ(File->Version, 1);
    // The index of 123 entries ends where the first entry's data begins.
    FILE* f = std::fopen((DataDir + "zefo.shd").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    uint8_t head[8];
    ASSERT_EQ(std::fread(head, 1, 8, f), 8u);
    std::fclose(f);
    const uint32_t firstData =
        head[4] | (head[5] << 8) | (head[6] << 16) | (uint32_t(head[7]) << 24);
    EXPECT_EQ(firstData, 4u + 123u * 8u);
}

TEST_F(GamePictures, PalettesAreSixBitWithTheDialogColours) {
    for (int entry : {4, 105}) {
        const std::vector<uint8_t> pal = ShapeBytes(Shape(entry));
        ExpectPalette(pal, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 255},
                      entry == 4 ? "balloon palette" : "range palette");
    }
}

TEST_F(GamePictures, BackgroundsFillTheirPlaces) {
    const struct {
        int Entry, W, H;
    } backgrounds[] = {{5, 320, 151}, {6, 320, 49}, {106, 320, 200}};
    for (const auto& b : backgrounds) {
        const TImageBuffer& img = Shape(b.Entry);
        EXPECT_EQ(img.Width, b.W) << "entry " << b.Entry;
        EXPECT_EQ(img.Height, b.H) << "entry " << b.Entry;
        EXPECT_EQ(img.Pixels.size(), size_t(b.W) * b.H);
    }
}

TEST_F(GamePictures, EverySpriteFitsItsRoom) {
    struct Room {
        int First, Last, MaxW, MaxH;
    };
    const Room rooms[] = {
        {7, 10, 70, BalloonStringTop}, // balloons: the string hangs below the picture
        {11, 27, 40, 40},              // dart frames, stuck and falling dart
        {28, 28, 40, 40},              // pointing hand
        {107, 107, 13, 25}, // one shot: three in a row stay inside the counter's 37 columns
        {108, 109, 120, 200},
        {110, 114, 60, 50},
    };
    for (const Room& r : rooms)
        for (int e = r.First; e <= r.Last; ++e) {
            const TImageBuffer& img = Shape(e);
            EXPECT_GE(img.Width, 1);
            EXPECT_LE(img.Width, r.MaxW) << "entry " << e;
            EXPECT_LE(img.Height, r.MaxH) << "entry " << e;
            EXPECT_EQ(img.Pixels.size(), size_t(img.Width) * img.Height) << "entry " << e;
            EXPECT_TRUE(HasVisiblePixel(img, Key)) << "entry " << e << " is empty";
        }
    // A balloon's box, the picture and every row of its string, stays within its room of 70 by
    // 120, and the string's wave (up to 10 pixels either side of the centre) within the box.
    for (int e = 7; e <= 10; ++e) {
        EXPECT_LE(std::max<int>(Shape(e).Height, BalloonStringTop + BalloonStringRows), 120);
        EXPECT_GE(Shape(e).Width / 2 - 1 - 10, 0) << "entry " << e;
        EXPECT_LT(Shape(e).Width / 2 + 10, Shape(e).Width) << "entry " << e;
    }
    // The hand points at the balloon's centre line: about 16 pixels wide.
    EXPECT_LE(Shape(28).Width, 20);
}

TEST_F(GamePictures, DartAtHomeStaysAboveTheWordBox) {
    // The dart at rest is centred on (160, 164); the word box (an 8-row font) starts at row 181.
    const TImageBuffer& dart = Shape(11);
    int bottom = -1;
    for (int y = 0; y < dart.Height; ++y)
        for (int x = 0; x < dart.Width; ++x)
            if (dart.At(x, y) != Key) bottom = y;
    EXPECT_LT(164 - dart.Height / 2 + bottom, 181);
}

TEST_F(GamePictures, BurstPiecesAreCutFromTheirBalloons) {
    for (int b = 1; b <= 4; ++b) {
        const TImageBuffer& balloon = Shape(6 + b);
        for (int p = 1; p <= 19; ++p) {
            const int entry = 19 * b + p + 9;
            const TImageBuffer& piece = Shape(entry);
            const int dx = BalloonPieceDX[b][p], dy = BalloonPieceDY[b][p];
            ASSERT_LE(dx + piece.Width, balloon.Width) << "entry " << entry;
            ASSERT_LE(dy + piece.Height, balloon.Height) << "entry " << entry;
            EXPECT_TRUE(HasVisiblePixel(piece, Key)) << "entry " << entry;
            for (int y = 0; y < piece.Height; ++y)
                for (int x = 0; x < piece.Width; ++x) {
                    if (piece.At(x, y) == Key) continue;
                    ASSERT_EQ(piece.At(x, y), balloon.At(dx + x, dy + y))
                        << "entry " << entry << " pixel " << x << "," << y;
                }
        }
    }
}

TEST_F(GamePictures, DiscPiecesSurroundTheSightCentre) {
    for (int p = 1; p <= 9; ++p) {
        const TImageBuffer& piece = Shape(114 + p);
        const int x = 138 + DiscPieceDX[p], y = 93 + DiscPieceDY[p];
        EXPECT_TRUE(HasVisiblePixel(piece, Key)) << "piece " << p;
        // Inside the disc's box around (160, 100).
        EXPECT_LE(x + piece.Width, 186) << "piece " << p;
        EXPECT_LE(y + piece.Height, 112) << "piece " << p;
    }
}

TEST_F(GamePictures, GunMuzzleSitsUnderTheFlash) {
    for (int e : {108, 109}) {
        const TImageBuffer& gun = Shape(e);
        // The muzzle is the topmost run of at least three drawn pixels (the one-pixel string of
        // the cork may reach higher); on the screen the gun stands at x 108, y 200 - height, and
        // the flashes are centred on (160, 108).
        int top = -1, topX = 0;
        for (int y = 0; y < gun.Height && top < 0; ++y)
            for (int x = 0, run = 0; x < gun.Width; ++x) {
                run = gun.At(x, y) != Key ? run + 1 : 0;
                if (run == 3) {
                    top = y;
                    topX = x - 1;
                    break;
                }
            }
        ASSERT_GE(top, 0);
        EXPECT_NEAR(108 + topX, 160, 8) << "entry " << e;
        EXPECT_NEAR(200 - gun.Height + top, 110, 10) << "entry " << e;
    }
}

TEST_F(GamePictures, BackgroundsDoNotUseTheTransparentColour) {
    for (int e : {5, 6, 106}) {
        const TImageBuffer& img = Shape(e);
        EXPECT_EQ(std::count(img.Pixels.begin(), img.Pixels.end(), Key), 0) << "entry " << e;
    }
}

// ---------------------------------------------------------------------------------------------

TEST(TitlePictures, PaletteFramedPictureAndLogo) {
    const ShapeFile title("TITOLO", 3, true);
    EXPECT_TRUE(title.Version == 1 || title.Version == 2);
    // The menu keeps the title palette: its 0..15 and 255 must be the defaults.
    ExpectPalette(title.Raw, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 255},
                  "title palette");
    const TImageBuffer& picture = title[2];
    EXPECT_LE(picture.Width, 300);
    EXPECT_LE(picture.Height, 94);
    const TImageBuffer& logo = title[3];
    EXPECT_LE(logo.Width, 55);
    EXPECT_LE(logo.Height, 50);
    EXPECT_EQ(logo.At(0, 0), 254) << "the logo's background is the transparent colour 254";
    EXPECT_TRUE(HasVisiblePixel(logo, 254));
}

TEST(WindowIcon, EightBitBitmapThirtyTwoWide) {
    SDL_Surface* icon = SDL_LoadBMP((DataDir + "zefo.bmp").c_str());
    ASSERT_NE(icon, nullptr) << SDL_GetError();
    EXPECT_EQ(icon->format->BitsPerPixel, 8);
    EXPECT_NE(icon->format->palette, nullptr);
    EXPECT_EQ(icon->w, 32);
    EXPECT_EQ(icon->h, 32);
    EXPECT_EQ(icon->w % 8, 0);
    EXPECT_EQ(icon->pitch, icon->w); // rows follow each other without a gap
    // The top-left pixel is the transparent colour; the picture also has visible pixels.
    const auto* px = static_cast<const uint8_t*>(icon->pixels);
    const uint8_t key = px[0];
    int visible = 0;
    for (int i = 0; i < icon->w * icon->h; ++i)
        visible += px[i] != key;
    EXPECT_GT(visible, 100);
    EXPECT_LT(visible, 32 * 32);
    SDL_FreeSurface(icon);
}

} // namespace
