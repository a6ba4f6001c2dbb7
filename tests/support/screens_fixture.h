// Test fixture of the standard screens and the main menu: the toolkit fixture with the "MENU"
// and "PROJECT" texts, and the files the screens take from the program's folder (the title
// picture file and the help texts). The program's folder is the test's temporary folder, so the
// files go with it, even when a death test's child ends the program.
#pragma once

#include "support/test_app.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/libutils.h"
#include "platform/libapp.h"
#include "platform/shapewriter.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libbutton.h"
#include "toolkit/libdialog.h"

namespace zefotest {

// Colours of the test title picture file.
constexpr uint8_t TitlePictureColor = 100;
constexpr uint8_t LogoColor = 120;
constexpr uint16_t TitlePictureW = 40, TitlePictureH = 20;

// The scripted screen. Once the script has timed out, every turn also posts cmOK: the screens
// answer the time-out's close command with a question of their own, and cmOK ends the question
// and the screen alike.
class EveryTurnScreen : public ScriptedScreen {
public:
    void Update() override {
        ScriptedScreen::Update();
        if (Script && Script->TimedOut()) {
            TEvent e;
            e.What = evCommand;
            e.Command = 1; // cmOK
            PostEvent(e);
        }
    }
};

// The application object's start-up with the EveryTurnScreen in video mode 2.
using ScreensApp = TestAppWith<EveryTurnScreen>;

class ScreensFixture : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        static_cast<ScriptedScreen*>(Screen)->Script = nullptr;
        delete App;
        App = nullptr;
        CursorShown = 0;
        ShowCount = 0;
        OwnApp = new ScreensApp();
        static_cast<ScriptedScreen*>(Screen)->Script = &Script;
        ProgDir = ShortString(ProgramFolder());
    }
    ScreensApp* OwnApp = nullptr;

    // Base names of the files in the program's folder.
    std::string TitleBase = "ttl"; // title picture file, without ".shd"
    std::string TitleHelp = "TTLHELP.TXT";
    std::string MenuHelp = "MNUHELP.TXT";

    // The program's folder as the screens see it (ProgDir): the temporary folder.
    std::string ProgramFolder() const { return Folder.Path + "/"; }

    virtual std::string ExtraMessages() const {
        return "[MENU&]\r\n1:~F10~ Gioca\r\n2:" + MenuHelp +
               "\r\n3:ZEFO.HIT\r\n7:~F1~ Aiuto\r\n8:~F2~ Classifica\r\n9:~D~imostrazione\r\n"
               "10:~F6~ Sensori\r\n11:~F7~ Utenti\r\n12:~F8~ Opzioni\r\n13:~F9~ Risultati\r\n"
               "17:~T~empi\r\n20:Palloncini\r\n21:Tiro a segno\r\n46:~E~sercizi\r\n"
               "60:Un momento!\r\n70:Scrivi prima il tuo nome.\r\n72:Effetti spenti\r\n"
               "73:Audio non disponibile\r\n74:Manca la cartella\r\n75:Musica spenta\r\n"
               "79:Voce spenta\r\n84:Sensore non pronto\r\n90:Scegli un esercizio.\r\n"
               "[PROJECT&]\r\n1:TITOLO\r\n2:SOTTO\r\n3:Riga tre\r\n4:Riga quattro\r\n"
               "5:Riga cinque\r\n6:~F10~ Aiuto\r\n7:~Invio~ Avanti\r\n8:" +
               TitleHelp + "\r\n9:" + TitleBase + "\r\n";
    }

    void WriteFiles() override {
        ToolkitFixture::WriteFiles();
        TempFolder::Write("zefo.str", ToolkitMessages() + ExtraMessages());
        const std::string dir = ProgramFolder();
        WriteTitlePictures(dir + TitleBase + ".shd");
        TempFolder::Write(dir + LowerName(TitleHelp), "<C>Aiuto del titolo\r\n");
        TempFolder::Write(dir + LowerName(MenuHelp), "<C>Aiuto del menu\r\n");
    }

    void TearDown() override {
        ScreensTearDown();
        if (Screen) static_cast<ScriptedScreen*>(Screen)->Script = nullptr;
        delete OwnApp;
        OwnApp = nullptr;
        ToolkitFixture::TearDown();
    }
    // Puts back the program-wide values the screens change.
    virtual void ScreensTearDown() {}

    static std::string LowerName(std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
        return s;
    }

    // A palette whose colour 77 is unmistakable, a 40 by 20 picture and a 10 by 10 logo whose
    // left half is the transparent colour 254.
    static void WriteTitlePictures(const std::string& path) {
        TShapeWriter w(1);
        std::vector<uint8_t> pal(768, 0);
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                pal[i * 3 + c] = static_cast<uint8_t>((i * 3 + c * 5) % 64);
        pal[77 * 3] = 63;
        pal[77 * 3 + 1] = 1;
        pal[77 * 3 + 2] = 2;
        w.AddRaw(pal, false);
        w.AddPicture(TImageBuffer(TitlePictureW, TitlePictureH, TitlePictureColor), true);
        TImageBuffer logo(10, 10, LogoColor);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 5; ++x)
                logo.At(x, y) = 254;
        w.AddPicture(logo, false);
        ASSERT_EQ(w.Save(path.c_str()), 0);
    }

    // The dialog that runs on top: the chain of last children that are dialogs.
    static TDialog* TopDialog(TDialog& root) {
        TDialog* d = &root;
        while (auto* sub = dynamic_cast<TDialog*>(d->Last))
            d = sub;
        return d;
    }
    // The texts of the static texts of a dialog, joined by "|".
    static std::string TextsOf(TDialog& d) {
        std::string r;
        for (TView* p = d.First; p != nullptr; p = p->Next)
            if (auto* t = dynamic_cast<TStaticText*>(p)) {
                if (!r.empty()) r += "|";
                r += t->Text.Str();
            }
        return r;
    }
};

} // namespace zefotest
