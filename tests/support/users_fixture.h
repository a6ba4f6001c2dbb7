// Test fixture of the users and results dialogs: the toolkit's scripted screen with the "MENU"
// and "APP" texts they use, a user register in the test's folder, builders of result records
// and a look at whatever dialog is running on top.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/zefodata.h"
#include "platform/libdata.h"
#include "support/toolkit_fixture.h"
#include "support/user_log.h"
#include "toolkit/libbutton.h"
#include "toolkit/libdialog.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"

namespace zefotest {

inline std::string UsersMessages() {
    std::string m = ToolkitMessages();
    m.insert(m.find("[APP&]\r\n") + 8, "6:Risultati di\r\n");
    return m + "[MENU&]\r\n18:secondi\r\n19:decimi\r\n20:Palloncini\r\n21:Tiro a segno\r\n"
               "40:~V~edi risultati\r\n41:~S~tampa\r\n42:~C~ancella risultati\r\n"
               "44:Cancello i risultati?\r\n60:Un momento!\r\n62:Attenzione!\r\n"
               "63:Nessun utente registrato.\r\n64:Elimino l'utente?\r\n65:~S~cegli utente\r\n"
               "66:~R~egistra utente\r\n67:~E~limina utente\r\n68:Utente scelto:\r\n"
               "69:Utente registrato:\r\n70:Scrivi prima il tuo nome.\r\n"
               "71:Questo utente non ha risultati.\r\n100:Partita interrotta\r\n101:Data\r\n"
               "102:ore\r\n103:Esercizio\r\n104:Giuste\r\n105:Sbagliate\r\n"
               "106:Nessuna risposta\r\n107:Colpi finiti\r\n108:Righe non mostrate:\r\n"
               "109:Il resto dei risultati non si pu\xF2 leggere.\r\n110:Errore di stampa. Riprovo?\r\n"
               "111:Utente non registrato\r\n112:Cancellazione non riuscita\r\n"
               "114:Rapporto non preparato\r\n115:Risultati cancellati, nome in elenco\r\n";
}

// Payloads of the result records.
inline std::vector<uint8_t> GameStart(const std::string& exercise, uint8_t kind, uint8_t day,
                                      uint8_t month, uint16_t year, uint8_t hour, uint8_t minute) {
    std::vector<uint8_t> p(17, 0);
    p[0] = 1;
    p[1] = static_cast<uint8_t>(exercise.size());
    for (size_t i = 0; i < exercise.size() && i < 8; ++i)
        p[2 + i] = static_cast<uint8_t>(exercise[i]);
    p[10] = kind;
    p[11] = day;
    p[12] = month;
    p[13] = static_cast<uint8_t>(year & 0xFF);
    p[14] = static_cast<uint8_t>(year >> 8);
    p[15] = hour;
    p[16] = minute;
    return p;
}
inline std::vector<uint8_t> Result(uint8_t kind, const std::string& text) {
    std::vector<uint8_t> p(text.size() + 2);
    p[0] = kind;
    p[1] = static_cast<uint8_t>(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        p[2 + i] = static_cast<uint8_t>(text[i]);
    return p;
}
inline std::vector<uint8_t> Aborted() {
    return {0};
}

class UsersFixture : public ToolkitFixture {
protected:
    void WriteFiles() override {
        ToolkitFixture::WriteFiles();
        TempFolder::Write("zefo.str", UsersMessages());
    }
    void SetUp() override {
        ToolkitFixture::SetUp();
        // The dialogs run over the main menu, which holds the "MENU" section.
        MenuStrings = MsgFile->OpenSection("MENU");
        UserName = ShortString();
        Settings = TUserSettings();
        UserFileBase = "UTENTI";
        TempFileName = "TEMP.$$$";
        DataFolder = ShortString();
        // A press left by an earlier test must not make a double click.
        LeftPressTime = GetTicks() - 1000;
    }
    void TearDown() override {
        DataFolder = ShortString();
        delete MenuStrings;
        MenuStrings = nullptr;
        ToolkitFixture::TearDown();
    }

    // Registers a user with the given settings; returns the id it got.
    static uint16_t AddUser(const std::string& name, const TUserSettings& s) {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        users.FindByName(name);
        const auto bytes = s.ToBytes();
        users.WriteUser(name, bytes.data());
        return users.CurrentId;
    }
    static void WriteLog(const std::vector<LogEntry>& entries) {
        TempFolder::Write("utenti.dat", DatBytes(entries));
    }
    // Ids and names of the register in file order.
    static std::vector<std::string> RegisteredNames() {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        TShortStrList names(10, 10);
        TObjCollection ids(10, 10);
        users.ListUsers(names, ids);
        std::vector<std::string> out;
        for (int32_t i = 0; i < names.Count; ++i)
            out.push_back(names.GetStr(static_cast<uint16_t>(i)).Str());
        return out;
    }
    static TUserSettings StoredSettings(const std::string& name) {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        TUserSettings s;
        EXPECT_TRUE(users.FindByName(name)) << name;
        s.FromBytes(users.GetData());
        return s;
    }

    // The dialog running on top of Root (Root itself when nothing runs over it).
    static TDialog* Top(TDialog* root) {
        TDialog* d = root;
        while (d->Last && dynamic_cast<TDialog*>(d->Last))
            d = static_cast<TDialog*>(d->Last);
        return d;
    }
    // The texts of a dialog's static texts, joined by '|'.
    static std::string Texts(TDialog* d) {
        std::string out;
        d->ForEach([&](TView* v) {
            if (auto* t = dynamic_cast<TStaticText*>(v)) {
                if (!out.empty()) out += "|";
                out += t->Text.Str();
            }
        });
        return out;
    }
};

// Runs a menu of type MenuType over the users fixture, with short input scripts.
template <class MenuType> class MenuRunFixture : public UsersFixture {
protected:
    void RunMenu() {
        Menu = new MenuType();
        Menu->Run();
        delete Menu;
        Menu = nullptr;
    }
    // Notes the texts of the dialog on top.
    void Look() { Seen.push_back(Texts(Top(Menu))); }
    // Input steps, each followed by a short pause in which the commands it posts are handled:
    // 'E' Enter, 'X' Esc, 'D' Down, '?' a look at the dialog on top, any other a character key.
    void Type(const std::string& steps) {
        for (char c : steps) {
            switch (c) {
            case 'E':
                Script.Enter();
                break;
            case 'X':
                Script.Esc();
                break;
            case 'D':
                Script.Key(SDLK_DOWN);
                break;
            case '?':
                Script.Call([this] { Look(); });
                break;
            default:
                Script.Char(c);
            }
            Script.Hold(2);
        }
    }
    MenuType* Menu = nullptr;
    std::vector<std::string> Seen;
};

} // namespace zefotest
