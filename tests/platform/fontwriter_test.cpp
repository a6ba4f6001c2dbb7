// Font files written by our writer load with TGraphScreen::LoadFont and draw the glyphs they
// were made from.
#include <gtest/gtest.h>

#include <SDL.h>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/fontwriter.h"
#include "platform/libgraph.h"

namespace {

constexpr uint8_t FontHeight = 8;

// A recognisable glyph for character Ch: a frame of width W with the code's low bits in the
// middle row, so that neighbouring characters differ.
TFontGlyph TestGlyph(uint8_t ch, uint8_t w) {
    TFontGlyph g(w, FontHeight);
    for (int x = 0; x < w; ++x)
        g.Set(x, 0);
    for (int y = 0; y < FontHeight; ++y)
        g.Set(0, y);
    for (int x = 1; x < w && x <= 8; ++x)
        g.Set(x, 4, (ch >> (x - 1)) & 1);
    if (w > 1) g.Set(w - 1, FontHeight - 1);
    return g;
}

// Characters 32 .. 255; proportional widths cycle through 3 .. 11 (two bytes a row above 8).
uint8_t PropWidth(int ch) {
    return static_cast<uint8_t>(3 + ch % 9);
}

std::vector<TFontGlyph> Glyphs(bool proportional) {
    std::vector<TFontGlyph> glyphs;
    for (int ch = 32; ch <= 255; ++ch)
        glyphs.push_back(TestGlyph(static_cast<uint8_t>(ch), proportional ? PropWidth(ch) : 8));
    return glyphs;
}

// Runs in a temporary folder holding "rom8.fon" (written by our writer), with a 320 by 200
// screen on the dummy video driver, which loads that font as its system font.
class FontWriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        char cwd[PATH_MAX];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        OldDir = cwd;
        char tmpl[] = "/tmp/font_test_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        Dir = tmpl;
        ASSERT_EQ(chdir(Dir.c_str()), 0);
        ASSERT_EQ(SaveFontFile("rom8.fon", BuildFixedFont(32, FontHeight, 8, Glyphs(false))), 0);
        ASSERT_EQ(SaveFontFile("prop.fon", BuildProportionalFont(32, FontHeight, Glyphs(true))), 0);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_GE(SDL_Init(SDL_INIT_VIDEO), 0);
        Scr = TGraphScreen320::InitCleared();
    }
    void TearDown() override {
        delete Scr;
        SDL_Quit();
        ASSERT_EQ(chdir(OldDir.c_str()), 0);
        std::string cmd = "rm -rf '" + Dir + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    // Checks the pixels of S drawn at (X, Y) left and top aligned against the test glyphs.
    void ExpectDrawn(const std::string& s, int x, int y, bool proportional) {
        Scr->ClearScreen(0);
        Scr->SetColor(9);
        Scr->SetTextJustify(0, 2);
        Scr->DrawTextAt(x, y, ShortString(s));
        int pen = x;
        for (unsigned char ch : s) {
            const TFontGlyph g = TestGlyph(ch, proportional ? PropWidth(ch) : 8);
            for (int r = 0; r < FontHeight; ++r)
                for (int k = 0; k < g.Width; ++k)
                    ASSERT_EQ(Scr->GetPixel(pen + k, y + r), g.Get(k, r) ? 9 : 0)
                        << "character " << int(ch) << " at column " << k << ", row " << r;
            pen += g.Width;
        }
        EXPECT_EQ(Scr->GetPixel(pen, y), 0) << "nothing right of the text";
    }
    std::string OldDir, Dir;
    TGraphScreen320* Scr = nullptr;
};

TEST_F(FontWriterTest, FixedFontLoadsAsTheSystemFontAndDraws) {
    ASSERT_NE(SystemFont, nullptr);
    EXPECT_EQ(SystemFont->Type(), 0);
    EXPECT_EQ(SystemFont->First(), 32);
    EXPECT_EQ(SystemFont->Count(), 224);
    Scr->SetFont(SystemFont);
    EXPECT_EQ(Scr->TextHeight(), 8);
    EXPECT_EQ(Scr->TextWidth("AB"), 16);
    EXPECT_EQ(Scr->TextWidth(std::string("\xE0\xFF")), 16); // Latin-1 letters are covered
    EXPECT_EQ(Scr->TextWidth(std::string("\x1F")), 0);      // below the first character
    ExpectDrawn("Az\xE8\xFF", 10, 20, false);
}

TEST_F(FontWriterTest, ProportionalFontKeepsEachGlyphsWidth) {
    TBitmapFont* font = nullptr;
    ASSERT_EQ(Scr->LoadFont("PROP", font), 0); // the name is lower-cased before the open
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Type(), 1);
    Scr->SetFont(font);
    EXPECT_EQ(Scr->TextHeight(), 8);
    EXPECT_EQ(Scr->TextWidth("A"), PropWidth('A'));
    EXPECT_EQ(Scr->TextWidth(std::string("ij\xF2")),
              PropWidth('i') + PropWidth('j') + PropWidth(0xF2));
    // Widths above 8 take two bytes a row.
    ExpectDrawn("DMV\xFF\xE0 ", 100, 50, true);
    Scr->FreeFont(font);
}

TEST_F(FontWriterTest, FixedGlyphsArePaddedOrCutToTheAdvance) {
    std::vector<TFontGlyph> glyphs{TestGlyph('A', 5), TestGlyph('B', 12)};
    ASSERT_EQ(SaveFontFile("cut.fon", BuildFixedFont('A', FontHeight, 10, glyphs)), 0);
    TBitmapFont* font = nullptr;
    ASSERT_EQ(Scr->LoadFont("cut", font), 0);
    Scr->SetFont(font);
    EXPECT_EQ(Scr->TextWidth("AB"), 20);
    Scr->SetColor(4);
    Scr->SetTextJustify(0, 2);
    Scr->DrawTextAt(0, 0, "AB");
    EXPECT_EQ(Scr->GetPixel(4, 0), 4);  // A's top row
    EXPECT_EQ(Scr->GetPixel(5, 0), 0);  // padding
    EXPECT_EQ(Scr->GetPixel(19, 0), 4); // B cut at the advance
    EXPECT_EQ(Scr->GetPixel(20, 0), 0);
    Scr->FreeFont(font);
}

TEST(FontWriter, RefusesFontsTheFormatCannotHold) {
    EXPECT_THROW(BuildFixedFont(32, 8, 8, {}), std::invalid_argument);
    EXPECT_THROW(BuildProportionalFont(200, 8, std::vector<TFontGlyph>(57, TFontGlyph(4, 8))),
                 std::invalid_argument);
    EXPECT_THROW(BuildProportionalFont(32, 8, {TFontGlyph(4, 7)}), std::invalid_argument);
    // 224 glyphs of 255 columns and 200 rows pass the 16-bit glyph data size.
    EXPECT_THROW(BuildProportionalFont(32, 200, std::vector<TFontGlyph>(224, TFontGlyph(255, 200))),
                 std::invalid_argument);
    EXPECT_NO_THROW(BuildProportionalFont(0, 8, std::vector<TFontGlyph>(256, TFontGlyph(4, 8))));
}

} // namespace
