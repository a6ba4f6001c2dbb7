// The screens drawn with the texts, pictures and palettes of data/.
//
// Every text the program draws can be read against what lies under it: each screen is drawn
// twice, with its fonts and with fonts whose glyphs are blank, and every pixel that differs is
// a text pixel, its colour in the first picture over its background in the second. Each such
// pair must reach a contrast ratio of 4.5 (relative luminances, as the display shows the
// palette's 6-bit components). Views under a running dialog are dimmed on purpose and not looked
// at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/exeditor.h"
#include "game/libballoon.h"
#include "game/libgame.h"
#include "game/options.h"
#include "game/results.h"
#include "platform/libshape.h"
#include "support/users_fixture.h"
#include "toolkit/libbutton.h"
#include "toolkit/libcluster.h"
#include "toolkit/libedit.h"
#include "toolkit/liblist.h"
#include "toolkit/libscreens.h"
#include "toolkit/libscroll.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libtopten.h"
#include "toolkit/libviewer.h"

using zefotest::GameStart;
using zefotest::Result;

namespace {

const std::string DataDir = std::string(ZEFO_SOURCE_DIR) + "/data/";
constexpr double MinContrast = 4.5;

using Palette = std::vector<uint8_t>;

Palette LoadPalette(const std::string& base, uint16_t entry) {
    OpenShapeFile(ShortString(DataDir + base));
    Palette p;
    LoadRawShape(p, entry);
    CloseShapeFile();
    return p;
}

struct NamedPalette {
    std::string Name;
    Palette Colors;
};
// The title palette governs the menus; the game palettes the dialogs shown during a game.
std::vector<NamedPalette> MenuAndGamePalettes() {
    return {{"title palette", LoadPalette("titolo", 1)},
            {"balloon palette", LoadPalette("zefo", 4)},
            {"range palette", LoadPalette("zefo", 105)}};
}

// Relative luminance of palette colour C, its components as the screen hands them to SDL.
double Luminance(const Palette& p, uint8_t c) {
    double l = 0;
    const double weight[3] = {0.2126, 0.7152, 0.0722};
    for (int k = 0; k < 3; ++k) {
        const double s = ((p[c * 3u + k] * 4) & 0xFF) / 255.0;
        l += weight[k] * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
    }
    return l;
}

double ContrastRatio(const Palette& p, uint8_t a, uint8_t b) {
    const double la = Luminance(p, a), lb = Luminance(p, b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Distance of two palette colours in 8-bit RGB.
double Distance(const Palette& p, uint8_t a, uint8_t b) {
    double d = 0;
    for (int k = 0; k < 3; ++k) {
        const double v = ((p[a * 3u + k] - p[b * 3u + k]) * 4);
        d += v * v;
    }
    return std::sqrt(d);
}

// While it lives, the fonts keep their widths but draw nothing.
class BlankGlyphs {
public:
    explicit BlankGlyphs(std::initializer_list<TBitmapFont*> fonts) {
        for (TBitmapFont* f : fonts) {
            if (!f || std::any_of(Saved.begin(), Saved.end(),
                                  [f](const auto& s) { return s.first == f; }))
                continue;
            Saved.emplace_back(f, f->Glyphs);
            for (int ch = f->First(); ch < f->First() + f->Count() && ch < 256; ++ch) {
                int width = 0, bytesPerRow = 0;
                const uint8_t* rows = f->GlyphRows(static_cast<uint8_t>(ch), width, bytesPerRow);
                if (!rows) continue;
                const auto at = f->Glyphs.begin() + (rows - f->Glyphs.data());
                std::fill(at, at + bytesPerRow * f->Height(), 0);
            }
        }
    }
    ~BlankGlyphs() {
        for (auto& [f, glyphs] : Saved)
            f->Glyphs = glyphs;
    }
    BlankGlyphs(const BlankGlyphs&) = delete;
    BlankGlyphs& operator=(const BlankGlyphs&) = delete;

private:
    std::vector<std::pair<TBitmapFont*, std::vector<uint8_t>>> Saved;
};

struct TextPixel {
    int32_t X = 0, Y = 0;
    uint8_t Fg = 0, Bg = 0;
};

std::vector<uint8_t> Grab() {
    std::vector<uint8_t> p(320 * 200);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            p[static_cast<size_t>(y * 320 + x)] = Screen->GetPixel(x, y);
    return p;
}

// The text pixels that Draw puts inside Area.
std::vector<TextPixel> TextPixels(const std::function<void()>& draw, const TGraphRect& area) {
    draw();
    const std::vector<uint8_t> withText = Grab();
    {
        BlankGlyphs blank{SystemFont, CurrentFont, GameFont};
        draw();
    }
    const std::vector<uint8_t> without = Grab();
    std::vector<TextPixel> out;
    for (int32_t y = area.Y1; y <= area.Y2; ++y)
        for (int32_t x = area.X1; x <= area.X2; ++x) {
            const size_t i = static_cast<size_t>(y * 320 + x);
            if (withText[i] != without[i]) out.push_back({x, y, withText[i], without[i]});
        }
    return out;
}

// Every text colour over every background of Pixels reaches the contrast in each palette.
void ExpectReadable(const std::string& scene, const std::vector<TextPixel>& pixels,
                    const std::vector<NamedPalette>& palettes) {
    ASSERT_FALSE(pixels.empty()) << scene << ": no text drawn";
    std::map<std::pair<uint8_t, uint8_t>, TextPixel> pairs;
    for (const TextPixel& p : pixels)
        pairs.emplace(std::make_pair(p.Fg, p.Bg), p);
    for (const NamedPalette& pal : palettes)
        for (const auto& [colours, p] : pairs) {
            const double r = ContrastRatio(pal.Colors, colours.first, colours.second);
            EXPECT_GE(r, MinContrast)
                << scene << ", " << pal.Name << ": text colour " << int(colours.first) << " on "
                << int(colours.second) << " (at " << p.X << ", " << p.Y << ") is " << r << ":1";
        }
}

// Inside a caption with a hot key, the hot-key letter and the rest of the caption are two
// clearly different colours on one background.
void ExpectHotKeyStandsOut(const std::string& scene, const std::vector<TextPixel>& pixels,
                           const TGraphRect& caption, const std::vector<NamedPalette>& palettes) {
    std::set<uint8_t> colours;
    for (const TextPixel& p : pixels)
        if (p.X >= caption.X1 && p.X <= caption.X2 && p.Y >= caption.Y1 && p.Y <= caption.Y2)
            colours.insert(p.Fg);
    ASSERT_EQ(colours.size(), 2u) << scene;
    for (const NamedPalette& pal : palettes)
        EXPECT_GE(Distance(pal.Colors, *colours.begin(), *colours.rbegin()), 100.0)
            << scene << ", " << pal.Name << ": hot key " << int(*colours.begin()) << " and "
            << int(*colours.rbegin());
}

TGraphRect Whole(const TView& v) {
    return TGraphRect{std::max(v.Bounds.X1 - 1, 0), std::max(v.Bounds.Y1 - 1, 0),
                      std::min(v.Bounds.X2 + 1, 319), std::min(v.Bounds.Y2 + 1, 199)};
}

TTextViewer* ViewerOf(TDialog& d) {
    TTextViewer* v = nullptr;
    d.ForEach([&](TView* p) {
        if (auto* t = dynamic_cast<TTextViewer*>(p)) v = t;
    });
    return v;
}

// The text pixels of every page of a help dialog on File.
std::vector<TextPixel> HelpPages(const ShortString& file) {
    TGraphRect r{10, 10, 310, 190};
    THelpDialog help(r, file);
    TTextViewer* viewer = ViewerOf(help);
    EXPECT_NE(viewer, nullptr);
    std::vector<TextPixel> all;
    if (!viewer) return all;
    for (int32_t top = 0; top < viewer->Lines->Count; top += viewer->PageLines) {
        viewer->TopLine = top;
        const auto page = TextPixels([&] { help.DrawView(); }, Whole(help));
        all.insert(all.end(), page.begin(), page.end());
    }
    return all;
}

// The texts, the title screen's pictures and the help texts of data/.
class DataScreens : public zefotest::UsersFixture {
protected:
    void WriteFiles() override {
        UsersFixture::WriteFiles();
        TempFolder::Write("zefo.str", TempFolder::Read(DataDir + "zefo.str"));
    }
    void SetUp() override {
        UsersFixture::SetUp();
        OldProgDir = ProgDir;
        ProgDir = ShortString(DataDir);
        TopTenFileName = "ZEFO.HIT";
    }
    void TearDown() override {
        ProgDir = OldProgDir;
        TopTenFileName = ShortString();
        UsersFixture::TearDown();
    }
    ShortString OldProgDir;
    std::vector<NamedPalette> Palettes = MenuAndGamePalettes();
};

TEST_F(DataScreens, TitleScreenAndHelpTextsAreReadable) {
    const std::vector<NamedPalette> title{Palettes[0]};
    TTitleScreen screen;
    // The two title lines are embossed: their light face stands on its dark relief.
    const auto lines = TextPixels([&] { screen.DrawView(); }, TGraphRect{0, 40, 319, 199});
    ExpectReadable("title screen", lines, title);
    EXPECT_GE(ContrastRatio(title[0].Colors, SchemeColor(clrLight), SchemeColor(clrText)),
              MinContrast);

    screen.SetState(sfActive, false);
    screen.DrawView();
    ExpectReadable("title help", HelpPages(ProgDir + "titolo.txt"), title);
    ExpectReadable("menu help", HelpPages(ProgDir + "menu.txt"), title);
}

// The help box over the title screen leaves only the title screen's dimmed face around it: no
// part of the title pictures shows below the box.
TEST_F(DataScreens, NoTitlePictureShowsBelowTheHelpBox) {
    TTitleScreen screen;
    screen.SetState(sfActive, false);
    screen.DrawView();
    THelpDialog help(TGraphRect{10, 10, 310, 190}, ProgDir + "titolo.txt");
    help.DrawView();
    std::vector<std::string> stray;
    for (int32_t y = help.Bounds.Y2 + 1; y <= help.Bounds.Y2 + 2; ++y)
        for (int32_t x = help.Bounds.X1; x <= help.Bounds.X2; ++x)
            if (Screen->GetPixel(x, y) != SchemeColor(clrFaceInactive))
                stray.push_back(std::to_string(x) + "," + std::to_string(y));
    EXPECT_TRUE(stray.empty()) << stray.size() << " pixels, the first at " << stray.front();
}

TEST_F(DataScreens, ResultsReportIsReadable) {
    AddUser("Anna", Settings);
    WriteLog({{1, GameStart("PALLE1", 1, 7, 3, 2024, 9, 5)},
              {1, Result(2, "gatto")},
              {1, Result(3, "topo")},
              {1, Result(4, "casa")}});
    int error = 0;
    ASSERT_TRUE(WriteResultsReport(1, ReportScreen, "Anna", error));
    ASSERT_EQ(error, 0);
    ExpectReadable("results", HelpPages(TempFileName), Palettes);
}

// Every kind of control, focused and not, on a dialog of its own.
TEST_F(DataScreens, EveryKindOfControlIsReadable) {
    TDialog d(TGraphRect{0, 0, 319, 199}, 0);
    auto* hotButton = new TPushButton(TGraphRect{10, 20, 90, 38}, "~A~vanti", 0xFFFF, 100, 0);
    d.Insert(hotButton);
    d.Insert(new TPushButton(TGraphRect{100, 20, 180, 38}, "~B~asta", 0xFFFF, 101, 0));
    ShortString name("Anna"), other("Luca");
    auto* field = new TEditField(TGraphRect{60, 45, 180, 61}, 0, name, 20);
    d.Insert(new TLabel(TGraphRect{10, 48, 55, 58}, "~N~ome", 0xFFFF, field, 0));
    d.Insert(field);
    d.Insert(new TEditField(TGraphRect{190, 45, 310, 61}, 0, other, 20));
    d.Insert(new TStaticText(TGraphRect{190, 20, 310, 30}, "Testo", 0));
    uint8_t checks[2] = {1, 0};
    d.Insert(new TCheckCluster(
        TGraphRect{10, 66, 150, 110}, "", 0, checks,
        TDialog::NewItem("~S~uono", 0xFFFF, TDialog::NewItem("~M~usica", 0xFFFF, nullptr))));
    uint16_t choice = 1;
    d.Insert(new TRadioCluster(
        TGraphRect{160, 66, 310, 124}, "Gioco", 0, &choice,
        TDialog::NewItem("~1~ Uno", 0xFFFF, TDialog::NewItem("~2~ Due", 0xFFFF, nullptr))));
    TShortStrList rows(5, 5);
    for (const char* s : {"GATTI", "CANI", "TOPI"})
        rows.Insert(NewShortStr(s));
    uint16_t row = 2;
    d.Insert(new TListBox(TGraphRect{10, 115, 110, 160}, 0, &row, &rows));
    int32_t value = 5;
    d.Insert(new TValueSlider(TGraphRect{120, 130, 220, 140}, 0, &value, 0, 60, 1));
    int32_t number = 3;
    auto* numberField = new TNumberField(TGraphRect{225, 145, 315, 165}, 0, "~-~", "~+~", '-', '+',
                                         1, 9, 1, &number);
    d.Insert(numberField);
    auto* focusedMenu = new TMenuButton(TGraphRect{10, 165, 150, 177}, "~F~atto", 0xFFFF, 102, 0);
    d.Insert(focusedMenu);
    auto* plainMenu = new TMenuButton(TGraphRect{10, 180, 150, 192}, "~E~sci", 0xFFFF, 103, 0);
    d.Insert(plainMenu);

    const auto focus = [&](TView* v) {
        d.SetCurrent(v);
        return TextPixels([&] { d.DrawView(); }, Whole(d));
    };
    const auto withField = focus(field);
    ExpectReadable("controls, edit field focused", withField, Palettes);
    ExpectHotKeyStandsOut("push button", withField, hotButton->Bounds, Palettes);
    ExpectReadable("controls, number field focused", focus(numberField), Palettes);
    const auto withMenu = focus(focusedMenu);
    ExpectReadable("controls, menu button focused", withMenu, Palettes);
    ExpectHotKeyStandsOut("focused menu button", withMenu, focusedMenu->Bounds, Palettes);
    ExpectHotKeyStandsOut("menu button", withMenu, plainMenu->Bounds, Palettes);
}

TEST_F(DataScreens, SmallDialogsAndTheTopTenAreReadable) {
    bool answer = false;
    TYesNoDialog question(160, 100, 0, "Smettere?", answer);
    ExpectReadable("question", TextPixels([&] { question.DrawView(); }, Whole(question)), Palettes);
    TMessageDialog notice("Attenzione!", "Scrivi prima il tuo nome.", "~O~K");
    ExpectReadable("notice", TextPixels([&] { notice.DrawView(); }, Whole(notice)), Palettes);
    ShortString name("Anna");
    TNameDialog ask("Il tuo nome:", name);
    ExpectReadable("name", TextPixels([&] { ask.DrawView(); }, Whole(ask)), Palettes);
    TTopTenView topTen("ZEFO.HIT");
    ExpectReadable("top ten", TextPixels([&] { topTen.DrawView(); }, Whole(topTen)), Palettes);
}

TEST_F(DataScreens, OptionsCasesTimingsAndTheEditorAreReadable) {
    TOptionsDialog options;
    ExpectReadable("options", TextPixels([&] { options.DrawView(); }, Whole(options)), Palettes);
    TCaseOptionsDialog cases;
    ExpectReadable("letter cases", TextPixels([&] { cases.DrawView(); }, Whole(cases)), Palettes);
    TTimingDialog timing;
    ExpectReadable("timing", TextPixels([&] { timing.DrawView(); }, Whole(timing)), Palettes);
    TExerciseEditor editor("");
    ExpectReadable("editor", TextPixels([&] { editor.DrawView(); }, Whole(editor)), Palettes);
}

// The character under the caret, in the fields that show it first: the top ten's name question
// (its first letter), the save-as name and the editor's item number (after Home), in insert
// mode and, after the Ins key, in overwrite mode. Every pixel of that character reads against
// what lies under it; the block stands out from the dark well around it. In overwrite mode the
// character lies wholly on the block, with the block's colour above, below and before it; in
// insert mode its upper half lies on the well and its lower half on the block, which shows
// below and before it.
TEST_F(DataScreens, TheCharacterUnderTheCaretIsReadableInBothModes) {
    FixedString<20> player;
    player = ShortString("Luca");
    ShortString exercise("gatti");
    TNameDialog topTenName("Sei in classifica! Come ti chiami?", TStringVar(player));
    TSaveAsDialog saveAs(exercise);
    TExerciseEditor editor("");
    const struct {
        const char* What;
        TDialog& Dialog;
    } scenes[] = {{"top-ten name", topTenName}, {"save-as name", saveAs}, {"item number", editor}};
    const uint8_t block = SchemeColor(clrSelection);
    const uint8_t well = SchemeColor(clrText);
    for (const auto& scene : scenes) {
        auto* field = dynamic_cast<TEditField*>(scene.Dialog.Current);
        ASSERT_NE(field, nullptr) << scene.What;
        scene.Dialog.SetState(sfActive, true);
        ASSERT_TRUE(field->IsActiveEnabled() && (field->State & sfFocused)) << scene.What;
        // The item number shows whole at first, the caret after it: Home puts it on the digit.
        TEvent home;
        home.What = evKeyDown;
        home.KeyCode = kbHome;
        field->HandleEvent(home);
        ASSERT_EQ(field->CurPos, 0) << scene.What;
        for (const bool overwrite : {false, true}) {
            if (overwrite) {
                TEvent ins;
                ins.What = evKeyDown;
                ins.KeyCode = kbIns;
                field->HandleEvent(ins);
                ASSERT_TRUE(field->Options & ofOverwrite) << scene.What;
            }
            const std::string what =
                std::string(scene.What) + (overwrite ? ", overwrite" : ", insert");
            scene.Dialog.DrawView();
            // The character's cell, from the top to the bottom of the well.
            const TGraphRect caret = field->CaretRect();
            const TGraphRect cell{caret.X1, field->Bounds.Y1 + 2, caret.X2, field->Bounds.Y2 - 2};
            const auto pixels = TextPixels([&] { scene.Dialog.DrawView(); }, cell);
            ExpectReadable(what + ", caret", pixels, Palettes);
            for (const TextPixel& p : pixels)
                EXPECT_EQ(p.Bg, p.Y >= caret.Y1 ? block : well)
                    << what << ": the character at " << p.X << ", " << p.Y;
            for (const NamedPalette& pal : Palettes)
                EXPECT_GE(ContrastRatio(pal.Colors, block, well), 3.0) << what << ", " << pal.Name;
            // The block's own colour below the letter and before it, and above it in overwrite.
            scene.Dialog.DrawView();
            for (int32_t x = caret.X1; x <= caret.X2; ++x)
                EXPECT_EQ(Screen->GetPixel(x, caret.Y2), block) << what << " at " << x;
            for (int32_t y = caret.Y1; y <= caret.Y2; ++y)
                EXPECT_EQ(Screen->GetPixel(caret.X1, y), block) << what << " at y " << y;
            const TGraphRect glyphs = field->CaretCell();
            EXPECT_EQ(caret.Y1,
                      overwrite ? glyphs.Y1 - 1 : glyphs.Y1 + (glyphs.Y2 - glyphs.Y1 + 1) / 2)
                << what;
        }
    }
}

// The label of the balloon that switch scanning highlights, in the balloon game's palette.
TEST_F(DataScreens, HighlightedBalloonLabelIsReadable) {
    const std::vector<NamedPalette> balloons{Palettes[1]};
    TImageBuffer picture(50, 60, 13);
    TImageBuffer* saved = BalloonShapes[3];
    TBitmapFont* savedFont = GameFont;
    BalloonShapes[3] = &picture;
    GameFont = CurrentFont;
    std::vector<TextPixel> pixels;
    for (bool highlighted : {false, true}) {
        TBalloon withText(1), blank(1);
        withText.MakeLabel("gatto");
        {
            BlankGlyphs none{GameFont};
            blank.MakeLabel("gatto");
        }
        if (highlighted) {
            withText.Highlight();
            blank.Highlight();
        }
        const TImageBuffer& a = *withText.LabelImage;
        const TImageBuffer& b = *blank.LabelImage;
        std::vector<TextPixel> label;
        for (int y = 0; y < a.Height; ++y)
            for (int x = 0; x < a.Width; ++x)
                if (a.At(x, y) != b.At(x, y)) label.push_back({x, y, a.At(x, y), b.At(x, y)});
        ExpectReadable(highlighted ? "highlighted label" : "label", label, balloons);
    }
    BalloonShapes[3] = saved;
    GameFont = savedFont;
}

} // namespace
