// Test fixture for the dialogs that the main menu opens: the toolkit fixture with a "MENU"
// section of short texts, the settings at their defaults, a stand-in for the running main menu
// that runs a dialog with ExecView, and a look at the dialog that is running on top.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "game/zefodata.h"
#include "support/exercise_notices.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libbutton.h"
#include "toolkit/libdialog.h"
#include "toolkit/libscreens.h"

namespace zefotest {

// The "MENU" texts the dialogs and the main menu that opens them read. Entry 38 is longer than
// the 40 characters of the clear question, so the question shows it cut.
inline std::string MenuMessages() {
    return "[MENU&]\r\n1:~F10~ Gioca\r\n2:MENU.TXT\r\n3:ZEFO.HIT\r\n7:~F1~ Aiuto\r\n"
           "8:~F2~ Classifica\r\n9:~D~imostrazione\r\n10:~F6~ Sensori\r\n11:~F7~ Utenti\r\n"
           "12:~F8~ Opzioni\r\n13:~F9~ Risultati\r\n17:~T~empi\r\n46:~E~sercizi\r\n"
           "18:sec\r\n19:decimi\r\n20:Palloncini\r\n21:Tiro a segno\r\n"
           "22:~A~ttesa\r\n23:D~u~rata\r\n24:~P~ausa\r\n25:~L~ettere\r\n"
           "26:~1~ Come scritto\r\n27:~2~ MAIUSCOLO\r\n28:~3~ minuscolo\r\n"
           "30:F~9~-F12\r\n31:F~1~-F4\r\n32:~S~uono\r\n33:~M~usica\r\n34:E~f~fetti\r\n"
           "35:~C~lassifica\r\n38:~A~zzera la classifica dei dieci giocatori migliori\r\n"
           "43:~R~isultati\r\n47:~N~uovo\r\n48:~M~odifica\r\n49:~E~limina\r\n50:Elimino\r\n"
           "51:Parola\r\n52:Nuovo esercizio\r\n53:~S~alva\r\n54:Giusta\r\n55:Aggiungo?\r\n"
           "56:Tolgo il vuoto?\r\n57:Incompleto\r\n58:Fatto\r\n59:Azzerata\r\n60:Un momento\r\n"
           "61:~V~oce\r\n62:Attenzione\r\n76:Salvo?\r\n77:Salvato\r\n78:Nome:\r\n"
           "89:Troppi gruppi, al massimo:\r\n90:Nessun esercizio\r\n91:D~o~ndolio\r\n92:Nascondi "
           "~p~arola\r\n93:~4~ Come scritto\r\n"
           "94:~5~ MAIUSCOLO\r\n95:~6~ minuscolo\r\n96:colpi\r\n97:Nome non valido\r\n"
           "98:Non c'e' piu'\r\n99:Lettere sconosciute\r\n113:Esercizio non "
           "salvato\r\n116:riga\r\n117:Nome mancante\r\n118:Esiste gia' l'esercizio\r\n"
           "119:Sostituirlo?\r\n120:Non eliminato:\r\n" +
           ExerciseNoticeMessages();
}

class MenuDialogFixture : public ToolkitFixture {
protected:
    void WriteFiles() override {
        ToolkitFixture::WriteFiles();
        TempFolder::Write("zefo.str", ToolkitMessages() + MenuMessages());
    }
    void SetUp() override {
        ToolkitFixture::SetUp();
        Settings = TUserSettings{};
        UserName = ShortString();
        TopTenFileName = "ZEFO.HIT"; // as the main menu names it
    }
    void TearDown() override {
        Settings = TUserSettings{};
        TopTenFileName = ShortString();
        StartRequested = 0;
        SoundOn = 0;
        ToolkitFixture::TearDown();
    }

    // Runs D over a stand-in for the main menu as the menu runs it; D is disposed afterwards.
    uint16_t RunOverMenu(TDialog* d) {
        TDialog menu(TGraphRect{4, 4, 315, 195}, ofNoCloseBox);
        Menu = &menu;
        const uint16_t r = menu.ExecView(d);
        Menu = nullptr;
        return r;
    }

    // The dialog running on top of the stand-in menu.
    TDialog* Top() const {
        TDialog* d = Menu;
        while (d && d->Last) {
            auto* next = dynamic_cast<TDialog*>(d->Last);
            if (!next) break;
            d = next;
        }
        return d;
    }
    // The static texts of the top dialog, joined by "|".
    std::string TopTexts() const {
        std::string s;
        if (TDialog* d = Top())
            d->ForEach([&](TView* v) {
                if (auto* t = dynamic_cast<TStaticText*>(v))
                    s += (s.empty() ? "" : "|") + t->Text.Str();
            });
        return s;
    }
    // Notes the texts of the dialog on top once the input before has been handled.
    InputScript& Note(std::vector<std::string>& log) {
        return Script.Hold(1).Call([this, &log] { log.push_back(TopTexts()); });
    }

    TDialog* Menu = nullptr;
};

} // namespace zefotest
