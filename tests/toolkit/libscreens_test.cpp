// The standard screens run through SDL input: the title screen's continue, help and quit
// question, its drawing, and the menu screen's start, quit, help and top-ten commands.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/liberror.h"
#include "support/screens_fixture.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libtopten.h"
#include "toolkit/libviewer.h"

using zefotest::ScreensFixture;

class Screens : public ScreensFixture {
protected:
    void ScreensTearDown() override {
        QuitRequested = 0;
        StartRequested = 0;
        TitleHelpButton = 1;
        TopTenFileName = ShortString();
    }
};

// ---------------------------------------------------------------------------------------------
// Title screen

TEST_F(Screens, TitleScreenContinuesWithEnterAndClearsTheQuitFlag) {
    QuitRequested = 1;
    auto* title = new TTitleScreen();
    EXPECT_EQ(QuitRequested, 0);
    EXPECT_NE(ProjectStrings, nullptr);
    Script.Enter();
    EXPECT_EQ(title->Run(), cmOK);
    EXPECT_EQ(QuitRequested, 0);
    delete title;
    EXPECT_EQ(ProjectStrings, nullptr);
}

// The quit question of both screens: where it opens, and what each answer does.
TEST_F(Screens, QuitQuestionOfTitleAndMenuScreens) {
    struct Case {
        bool Title;
        const char* Answer; // "yes-enter", "yes-key", "no-key", "esc"
        bool Quits;
    };
    const Case cases[] = {
        {true, "yes-enter", true}, {true, "yes-key", true},    {true, "no-key", false},
        {true, "esc", false},      {false, "yes-enter", true}, {false, "no-key", false},
        {false, "esc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Title ? "title " : "menu ") + c.Answer);
        QuitRequested = 0;
        TDialog* screen = c.Title ? static_cast<TDialog*>(new TTitleScreen())
                                  : static_cast<TDialog*>(new TMenuScreen());
        TGraphRect question{};
        // The close box's command comes back on the next turn: give the question time to open.
        Script.Esc().Hold(3).Call([&] { question = TopDialog(*screen)->Bounds; });
        const std::string a = c.Answer;
        if (a == "yes-enter") Script.Enter();
        if (a == "yes-key") Script.Char('s');
        if (a == "no-key") Script.Char('n');
        if (a == "esc") Script.Esc();
        bool openAfterNo = false;
        if (!c.Quits) {
            Script.Hold(3).Call([&] { openAfterNo = TopDialog(*screen) == screen; });
            // Still open: the title screen goes on with Enter (its continue button has the
            // focus again), the menu screen, whose close box had it from the start, with F10.
            if (c.Title)
                Script.Enter();
            else
                Script.Key(SDLK_F10);
        }
        const uint16_t end = screen->Run();
        EXPECT_EQ((question.X1 + question.X2) / 2, c.Title ? 65 : 160);
        EXPECT_EQ(question.Y1, 140);
        EXPECT_EQ(question.Y2, 190);
        EXPECT_EQ(QuitRequested, c.Quits ? 1 : 0);
        if (c.Quits) {
            EXPECT_EQ(end, cmOK);
        } else {
            EXPECT_TRUE(openAfterNo);
            EXPECT_EQ(end, c.Title ? cmOK : cmStart);
        }
        delete screen;
        EXPECT_TRUE(Script.Finished());
    }
}

// Esc operates the close box and so focuses it; once the quit question is answered no or closed,
// the focus is back on the control that had it before Esc. Enter then does what the screen says
// (the title screen's "Invio Avanti", the menu's focused start button) instead of asking again,
// where a second Enter, on the question's "yes", would end the program.
TEST_F(Screens, AfterTheQuitQuestionTheFocusGoesBackAndEnterDoesWhatTheScreenSays) {
    const struct {
        bool Title;
        const char* Answer; // "n" answers no, "esc" closes the question
    } cases[] = {{true, "n"}, {true, "esc"}, {false, "n"}, {false, "esc"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Title ? "title " : "menu ") + c.Answer);
        QuitRequested = 0;
        TDialog* screen = c.Title ? static_cast<TDialog*>(new TTitleScreen())
                                  : static_cast<TDialog*>(new TMenuScreen());
        TView *before = nullptr, *during = nullptr, *after = nullptr;
        int questions = 0;
        // The menu screen opens on its close box: Tab takes the focus to the start button.
        if (!c.Title) Script.Tab().Hold(2);
        Script.Call([&] { before = screen->Current; });
        Script.Esc().Hold(3).Call([&] {
            during = screen->Current;
            questions += dynamic_cast<TYesNoDialog*>(TopDialog(*screen)) != nullptr;
        });
        if (std::string(c.Answer) == "n")
            Script.Char('n');
        else
            Script.Esc();
        // Were the question asked again, Enter would leave it open and the script would run out.
        Script.Hold(3).Call([&] { after = screen->Current; }).Enter();
        const uint16_t end = screen->Run();
        ASSERT_NE(before, nullptr);
        EXPECT_NE(before, screen->CloseBox);
        EXPECT_EQ(during, screen->CloseBox);
        EXPECT_EQ(after, before);
        EXPECT_EQ(questions, 1);
        EXPECT_EQ(end, c.Title ? cmOK : cmStart);
        EXPECT_EQ(QuitRequested, 0);
        EXPECT_TRUE(Script.Finished());
        EXPECT_FALSE(Script.TimedOut());
        delete screen;
    }
}

TEST_F(Screens, TitleHelpOpensTheTitleHelpTextAndEnterThenContinuesAtOnce) {
    auto* title = new TTitleScreen();
    THelpDialog* help = nullptr;
    ShortString shown;
    Script.Key(SDLK_F10)
        .Hold(3)
        .Call([&] {
            help = dynamic_cast<THelpDialog*>(TopDialog(*title));
            if (help)
                if (auto* v = dynamic_cast<TTextViewer*>(help->Current)) shown = v->FileName;
        })
        .Esc()
        .Enter();
    EXPECT_EQ(title->Run(), cmOK);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(shown, LowerStr(ProgDir + ShortString(TitleHelp)));
    EXPECT_EQ(QuitRequested, 0);
    delete title;
}

// In the enlarged video modes the viewer takes the small system font.
TEST_F(Screens, HelpDialogCoversTheDesignAreaWithItsViewerInside) {
    for (uint8_t unit : {uint8_t{1}, uint8_t{2}}) {
        SCOPED_TRACE(unit);
        ScaleMode = unit;
        TGraphRect r{10, 10, 310, 190};
        THelpDialog help(r, LowerStr(ProgDir + ShortString(MenuHelp)));
        ScaleMode = 1;
        auto* viewer = dynamic_cast<TTextViewer*>(help.Current);
        ASSERT_NE(viewer, nullptr);
        EXPECT_EQ(viewer->Bounds.X1, 20);
        EXPECT_EQ(viewer->Bounds.Y1, 30);
        EXPECT_EQ(viewer->Bounds.X2, 300);
        EXPECT_EQ(viewer->Options & ofMarkup, ofMarkup);
        EXPECT_EQ(viewer->Font, unit == 1 ? CurrentFont : SystemFont);
    }
}

TEST_F(Screens, TitleScreenWithoutHelpButtonHasOnlyTheContinueButton) {
    TitleHelpButton = 0;
    TTitleScreen title;
    int buttons = 0;
    title.ForEach([&](TView* v) { buttons += dynamic_cast<TPushButton*>(v) != nullptr; });
    EXPECT_EQ(buttons, 1);
    auto* next = dynamic_cast<TPushButton*>(title.Current);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->Command, cmOK);
    EXPECT_EQ(next->Bounds.Y1, 169);
}

// The palette, the framed picture, the logo with its transparent colour, and the embossed
// title lines in the active colours and, under the quit question, the inactive ones.
TEST_F(Screens, TitleScreenDrawsPicturesAndEmbossedLines) {
    auto* title = new TTitleScreen();
    EXPECT_EQ(Palette[77 * 3], 63);
    EXPECT_EQ(Palette[77 * 3 + 1], 1);
    struct Emboss {
        uint8_t Left, Top, Right, Bottom, Middle;
    };
    auto read = [] {
        // "TITOLO": six 8 by 8 cells centred on (160, 16): x 137..184, y 13..20.
        return Emboss{Pixel(136, 16), Pixel(160, 12), Pixel(185, 16), Pixel(160, 21),
                      Pixel(160, 16)};
    };
    Emboss active{}, inactive{};
    bool pictureOk = false, logoOk = false, frameSunken = false;
    const uint8_t desktop = SchemeColor(clrDesktop);
    Script
        .Call([&] {
            active = read();
            // Frame of 46 by 26 centred on (160, 90), the picture 3 pixels inside it.
            pictureOk = AllOf(Rect(140, 80, 179, 99), zefotest::TitlePictureColor);
            frameSunken =
                Pixel(137, 77) != zefotest::TitlePictureColor && Pixel(137, 77) != desktop;
            logoOk = AllOf(Rect(20, 145, 24, 154), zefotest::LogoColor) &&
                     CountOf(Rect(15, 145, 19, 154), zefotest::LogoColor) == 0 &&
                     CountOf(Rect(15, 145, 19, 154), 254) == 0;
        })
        .Esc()
        .Hold(3)
        .Call([&] { inactive = read(); })
        .Char('n')
        .Hold(3)
        .PostCommand(cmOK);
    EXPECT_EQ(title->Run(), cmOK);
    delete title;
    EXPECT_TRUE(pictureOk);
    EXPECT_TRUE(frameSunken);
    EXPECT_TRUE(logoOk);
    EXPECT_EQ(active.Left, SchemeColor(clrShadow));
    EXPECT_EQ(active.Top, SchemeColor(clrShadow));
    EXPECT_EQ(active.Right, SchemeColor(clrText));
    EXPECT_EQ(active.Bottom, SchemeColor(clrText));
    EXPECT_EQ(active.Middle, SchemeColor(clrLight));
    EXPECT_EQ(inactive.Left, SchemeColor(clrText));
    EXPECT_EQ(inactive.Top, SchemeColor(clrText));
    EXPECT_EQ(inactive.Right, SchemeColor(clrText));
    EXPECT_EQ(inactive.Middle, SchemeColor(clrFace));
}

TEST_F(Screens, MissingTitlePictureFileEndsTheProgramWithTheFileError) {
    std::remove((ProgramFolder() + TitleBase + ".shd").c_str());
    EXPECT_EXIT(TTitleScreen(), ::testing::ExitedWithCode(2), "");
}

// A title picture whose first four bytes announce 65535 by 65535 while the entry holds a few
// pixels: drawing it would read far past them, so the title ends with the malformed-file code.
TEST_F(Screens, TitlePictureHoldingFewerPixelsThanItAnnouncesEndsTheProgram) {
    TShapeWriter w(1);
    w.AddRaw(std::vector<uint8_t>(768, 0), false);
    w.AddRaw({0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3, 4}, true);
    w.AddPicture(TImageBuffer(10, 10, zefotest::LogoColor), false);
    ASSERT_EQ(w.Save((ProgramFolder() + TitleBase + ".shd").c_str()), 0);
    // The child that dies made files of its own beside the program: it takes them away on its
    // way out, through the exit chain that the fatal end runs.
    static std::vector<std::string> childFiles;
    static ExitProc previous = nullptr;
    const auto startTitle = [this] {
        const std::string dir = ProgramFolder();
        childFiles = {dir + TitleBase + ".shd", dir + LowerName(TitleHelp),
                      dir + LowerName(MenuHelp)};
        previous = SetExitProc([] {
            SetExitProc(previous);
            for (const std::string& f : childFiles)
                std::remove(f.c_str());
        });
        TTitleScreen();
    };
    EXPECT_EXIT(startTitle(), ::testing::ExitedWithCode(1), "\\.SHD");
}

// Enter held at the title on a busy machine: the presentation of the continue button's pressed
// look takes long enough for the key's first repeat to fall due as the title ends. The held key
// does nothing on the menu that follows (its focused button "F1 Aiuto", as the main menu's),
// neither while held nor when let go; the next key does what the menu says.
TEST_F(Screens, EnterHeldAtTheTitleOfABusyMachineOpensNothingOnTheMenu) {
    auto* title = new TTitleScreen();
    Script.Down(SDLK_RETURN, 13).Call([&] { Time.Clock.Advance(8); }).Hold(100);
    bool helpWhileHeld = true, helpAfter = true;
    TMenuScreen* menu = nullptr;
    auto helpOpen = [&] { return menu && dynamic_cast<THelpDialog*>(TopDialog(*menu)) != nullptr; };
    Script.Call([&] { helpWhileHeld = helpOpen(); }).Up(SDLK_RETURN).Hold(5);
    Script.Call([&] { helpAfter = helpOpen(); }).Key(SDLK_F10);
    EXPECT_EQ(title->Run(), cmOK);
    delete title;
    menu = new TMenuScreen();
    TGraphRect r;
    TView::ScaledRect(r, 14, 12, 114, 30);
    auto* help = new TPushButton(r, "~F1~ Aiuto", 0x3B00, cmHelp, 0);
    menu->Insert(help);
    menu->SetCurrent(help);
    EXPECT_EQ(menu->Run(), cmStart);
    delete menu;
    EXPECT_FALSE(helpWhileHeld);
    EXPECT_FALSE(helpAfter);
    EXPECT_TRUE(Script.Finished());
}

// ---------------------------------------------------------------------------------------------
// Menu screen

TEST_F(Screens, MenuScreenStartsWithF10AndSetsTheStartFlag) {
    StartRequested = 1;
    auto* menu = new TMenuScreen();
    EXPECT_FALSE(ScaleOn); // left off for the controls of the game's menu
    EXPECT_NE(MenuStrings, nullptr);
    EXPECT_EQ(TopTenFileName, ShortString("zefo.hit"));
    ASSERT_NE(menu->StartButton, nullptr);
    EXPECT_EQ(menu->StartButton->Bounds.X1, 205);
    EXPECT_EQ(menu->StartButton->Bounds.Y1, 169);
    EXPECT_EQ(menu->StartButton->Bounds.X2, 305);
    EXPECT_EQ(menu->StartButton->Bounds.Y2, 187);
    uint8_t flagWhileOpen = 9;
    Script.Call([&] { flagWhileOpen = StartRequested; }).Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(flagWhileOpen, 0);
    EXPECT_EQ(StartRequested, 1);
    EXPECT_EQ(QuitRequested, 0);
    delete menu;
    EXPECT_EQ(MenuStrings, nullptr);
}

TEST_F(Screens, MenuScreenHelpShowsTheMenuHelpText) {
    auto* menu = new TMenuScreen();
    ShortString shown;
    TGraphRect bounds{};
    Script.PostCommand(cmHelp)
        .Call([&] {
            auto* help = dynamic_cast<THelpDialog*>(TopDialog(*menu));
            if (!help) return;
            bounds = help->Bounds;
            if (auto* v = dynamic_cast<TTextViewer*>(help->Current)) shown = v->FileName;
        })
        .Esc()
        .Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    delete menu;
    EXPECT_EQ(shown, LowerStr(ProgDir + ShortString(MenuHelp)));
    EXPECT_EQ(bounds.X1, 10);
    EXPECT_EQ(bounds.Y2, 190);
}

TEST_F(Screens, MenuScreenTopTenShowsTheListOnlyWithAScoreFile) {
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "score file named" : "no score file");
        auto* menu = new TMenuScreen();
        if (!named) TopTenFileName = ShortString();
        bool shown = false;
        Script.PostCommand(cmTopTen).Call(
            [&] { shown = dynamic_cast<TTopTenView*>(TopDialog(*menu)) != nullptr; });
        if (named) Script.Esc();
        Script.Key(SDLK_F10);
        EXPECT_EQ(menu->Run(), cmStart);
        delete menu;
        EXPECT_EQ(shown, named);
        // Viewing the list creates a reset score file.
        EXPECT_EQ(std::filesystem::exists("zefo.hit"), named);
        if (named) {
            EXPECT_EQ(std::filesystem::file_size("zefo.hit"), 250u);
        }
        std::filesystem::remove("zefo.hit");
    }
}
