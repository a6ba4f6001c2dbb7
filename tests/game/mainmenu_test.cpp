// The main menu run through SDL input: its layout and Tab order, the keys that type into the
// name field or choose the game kind, the function keys, the exercise list that follows the
// game kind, the commands, and the checks before a game with their notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/mainmenu.h"
#include "game/options.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libserial.h"
#include "support/menu_dialogs_fixture.h"
#include "support/screens_fixture.h"
#include "support/users_fixture.h"
#include "toolkit/libcluster.h"
#include "toolkit/libedit.h"
#include "toolkit/liblist.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libswitchdlg.h"
#include "toolkit/libtopten.h"
#include "toolkit/libviewer.h"

using zefotest::ScreensFixture;

class MainMenu : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        std::filesystem::create_directory("ESERCIZI");
        for (const char* f : {"ALFA.PAC", "BETA.PAC", "GAMMA.PIA"})
            TempFolder::Write(std::string("ESERCIZI/") + f, "a\r\nb\r\nc\r\nd\r\n");
        TempFolder::Write("SWITCHES.INI", "Barra spaziatrice=SKEY.DRV,\r\n");
        Settings = TUserSettings{};
        // Sound switches off unless a test is about them.
        Settings.EffectsOn = Settings.VoiceOn = Settings.MusicOn = 0;
        UserName = ShortString();
        DemoMode = 0;
    }
    void ScreensTearDown() override {
        QuitRequested = 0;
        StartRequested = 0;
        DemoMode = 0;
        SoundReady = 0;
        MusicReady = 0;
        DataFolder = ShortString();
        TopTenFileName = ShortString();
        Settings = TUserSettings{};
        UserName = ShortString();
    }

    static std::vector<std::string> Listed(const TFileListBox& list) {
        std::vector<std::string> r;
        for (int32_t i = 0; i < list.List->Count; ++i)
            r.push_back(list.List->GetStr(static_cast<uint16_t>(i)).Str());
        std::sort(r.begin(), r.end());
        return r;
    }
    static std::string Exercise(int kind) { return Settings.Exercise(kind).Get().Str(); }
    // Starts a game from a new main menu (F10, or "d" for the demonstration), runs the checks
    // before a game, closes each of the notices they show with Esc, and gives their texts.
    std::vector<std::string> StartFromTheMenu(bool demo, size_t notices) {
        auto* menu = new TMainMenu();
        if (demo)
            Script.Char('d');
        else
            Script.Key(SDLK_F10);
        EXPECT_EQ(menu->Run(), cmStart);
        std::vector<std::string> shown;
        for (size_t i = 0; i < notices; ++i)
            Script.Call([&] { shown.push_back(TextsOf(*TopDialog(*menu))); }).Esc().Hold(2);
        CheckBeforeStart(*menu);
        delete menu;
        // Steps left over (a notice that never came) would look at this call's menu and list
        // when a later loop runs them: they fail the test here and are dropped.
        EXPECT_TRUE(Script.Finished()) << "fewer notices than " << notices;
        Script.Clear();
        return shown;
    }
    std::string ExtraMessages() const override {
        // Then the texts of the dialogs the menu opens, the users' and results' menus, and those
        // of the switch set-up.
        return ScreensFixture::ExtraMessages() + "[MENU&]\r\n98:L'esercizio non c'e' piu'.\r\n" +
               "121:Manca la cartella degli esercizi:\r\n" + zefotest::MenuMessages() +
               zefotest::UsersMessages() +
               "[MENU&]\r\n80:T~a~stiera e mouse\r\n81:~S~ensori\r\n82:~I~ntervallo\r\n"
               "83:decimi\r\n";
    }
};

// ---------------------------------------------------------------------------------------------
// Layout, focus and keys

TEST_F(MainMenu, ControlsStandInLayoutOrderWithTheStartButtonLast) {
    TMainMenu menu;
    struct Row {
        const char* What;
        int32_t X1, Y1, X2, Y2; // Y2 < 0: not checked (the list fits its height to its rows)
        uint16_t Command;
    };
    const Row rows[] = {
        {"close box", -1, -1, -1, -1, cmClose},
        {"help", 14, 12, 114, 30, cmHelp},
        {"demonstration", 155, 12, 285, 30, cmDemo},
        {"label", 9, 39, 39, 57, 0},
        {"name", 49, 39, 189, 57, 0},
        {"kind", 14, 65, 189, 109, 0},
        {"list", 14, 117, 94, -1, 0},
        {"timing", 104, 117, 189, 135, cmTiming},
        {"exercises", 104, 143, 189, 161, cmExercises},
        {"top ten", 205, 39, 305, 57, cmTopTen},
        {"switches", 205, 65, 305, 83, cmSwitchSetup},
        {"users", 205, 91, 305, 109, cmUsers},
        {"options", 205, 117, 305, 135, cmOptions},
        {"results", 205, 143, 305, 161, cmResults},
        {"start", 205, 169, 305, 187, cmStart},
    };
    TView* v = menu.First;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.What);
        ASSERT_NE(v, nullptr);
        if (row.X1 >= 0) {
            EXPECT_EQ(v->Bounds.X1, row.X1);
            EXPECT_EQ(v->Bounds.Y1, row.Y1);
            EXPECT_EQ(v->Bounds.X2, row.X2);
            if (row.Y2 >= 0) {
                EXPECT_EQ(v->Bounds.Y2, row.Y2);
            }
        }
        if (row.Command) {
            auto* c = dynamic_cast<TCommandView*>(v);
            ASSERT_NE(c, nullptr);
            EXPECT_EQ(c->Command, row.Command);
        }
        v = v->Next;
    }
    EXPECT_EQ(v, nullptr);
    EXPECT_EQ(menu.Last, menu.StartButton);
    EXPECT_NE(dynamic_cast<TLabel*>(menu.At(3)), nullptr);
    EXPECT_EQ(static_cast<TLabel*>(menu.At(3))->Link, menu.At(4));
    EXPECT_NE(dynamic_cast<TEditField*>(menu.At(4)), nullptr);
    EXPECT_NE(dynamic_cast<TRadioCluster*>(menu.At(5)), nullptr);
    EXPECT_EQ(menu.At(6), menu.FileList);
    EXPECT_EQ(menu.Current, menu.At(1)); // the help button has the focus
    EXPECT_EQ(menu.ListKind, 1);
    EXPECT_EQ(TopTenFileName, ShortString("ZEFO.HIT"));
}

TEST_F(MainMenu, TabVisitsEveryControlInOrderAndStopsLastOnTheStartButton) {
    auto* menu = new TMainMenu();
    std::vector<TView*> visited;
    for (int i = 0; i < 13; ++i)
        Script.Tab().Hold(2).Call([&] { visited.push_back(menu->Current); });
    Script.ShiftTab().Hold(2).Call([&] { visited.push_back(menu->Current); }).Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    const std::vector<TView*> expected = {
        menu->At(2),  menu->At(4),       menu->At(5),  menu->At(6),      menu->At(7),
        menu->At(8),  menu->At(9),       menu->At(10), menu->At(11),     menu->At(12),
        menu->At(13), menu->StartButton, menu->First,  menu->StartButton};
    EXPECT_EQ(visited, expected);
    delete menu;
}

TEST_F(MainMenu, DigitsGoIntoTheNameFieldThereAndChooseTheGameKindElsewhere) {
    Settings.Exercise(1) = ShortString("BETA");
    Settings.Exercise(2) = ShortString("GAMMA");
    auto* menu = new TMainMenu();
    std::vector<std::string> listed1, listed2, listedBack;
    std::string name1;
    uint16_t kindAfterName = 0, kindAfter2 = 0;
    std::string exercise1While2;
    // The label's hot key focuses the name field. The key comes with the scan code an X server
    // gives it (57, not the PC's 0x31): Alt+letter must not depend on it.
    Script.Alt('N', 57)
        .Text("Ugo12")
        .Call([&] {
            name1 = UserName.Get().Str();
            kindAfterName = Settings.GameKind;
            listed1 = Listed(*menu->FileList);
        })
        .Tab() // on to the game-kind cluster
        .Hold(2)
        .Tab() // and to the list
        .Hold(2)
        .Char('2')
        .Call([&] {
            kindAfter2 = Settings.GameKind;
            listed2 = Listed(*menu->FileList);
            exercise1While2 = Exercise(1);
        })
        .Char('1')
        .Call([&] { listedBack = Listed(*menu->FileList); })
        .Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(name1, "Ugo12");
    EXPECT_EQ(kindAfterName, 1);
    EXPECT_EQ(listed1, (std::vector<std::string>{"ALFA", "BETA"}));
    EXPECT_EQ(kindAfter2, 2);
    EXPECT_EQ(listed2, (std::vector<std::string>{"GAMMA"}));
    EXPECT_EQ(exercise1While2, "BETA"); // the other kind's choice is kept
    EXPECT_EQ(listedBack, listed1);
    EXPECT_EQ(Settings.GameKind, gkBalloons);
    EXPECT_EQ(Exercise(1), "BETA");
    EXPECT_EQ(Exercise(2), "GAMMA");
    EXPECT_EQ(menu->FileList->List->GetStr(menu->FileList->Focused - 1), ShortString("BETA"));
    EXPECT_EQ(UserName.Get(), ShortString("Ugo12"));
    delete menu;
}

// Keys typed into the name field as X sends them: Delete comes with the character 127 and
// Alt+2 with the digit '2'. Delete must delete, and Alt+2 must choose the shooting range
// instead of typing a '2' into the name.
TEST_F(MainMenu, DeleteAndAltDigitInTheNameFieldEditAndChooseTheGameKind) {
    auto* menu = new TMainMenu();
    std::string afterDelete;
    uint16_t kindAfterAlt2 = 0;
    Script.Alt('N', 57)
        .Text("Anna")
        .Key(SDLK_HOME)
        .Key(SDLK_DELETE)
        .Key(SDLK_DELETE)
        .Call([&] { afterDelete = UserName.Get().Str(); })
        .Key(SDLK_END)
        .Key(SDLK_BACKSPACE)
        .Text("Bob")
        .Alt('2', 0)
        .Hold(2)
        .Call([&] { kindAfterAlt2 = Settings.GameKind; })
        .Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(afterDelete, "na");
    EXPECT_EQ(UserName.Get(), ShortString("nBob"));
    EXPECT_EQ(kindAfterAlt2, 2);
    EXPECT_EQ(Settings.GameKind, 2);
    delete menu;
}

// The function keys work wherever the focus is, the name field included.
TEST_F(MainMenu, FunctionKeysWorkFromAnywhere) {
    struct Case {
        const char* Where;
        SDLKey Key;
        const char* Opens; // "help", "top ten", "options", "other" or "" (nothing opens)
    };
    const Case cases[] = {
        {"name", SDLK_F1, "help"},       {"list", SDLK_F1, "help"},  {"name", SDLK_F2, "top ten"},
        {"cluster", SDLK_F2, "top ten"}, {"name", SDLK_F6, "other"}, {"name", SDLK_F7, "other"},
        {"list", SDLK_F8, "options"},    {"name", SDLK_F9, "other"}, {"name", SDLK_F10, ""},
        {"list", SDLK_F10, ""},          {"cluster", SDLK_F10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Where) + " key " + std::to_string(c.Key));
        auto* menu = new TMainMenu();
        const std::string where = c.Where;
        TView* target = where == "name" ? menu->At(4) : where == "list" ? menu->At(6) : menu->At(5);
        Script.Call([&] { menu->SetCurrent(target); });
        std::string opened = "?";
        Script.Key(c.Key);
        if (c.Key != SDLK_F10) {
            // The button's command comes back on the next turn.
            Script.Hold(2).Call([&] {
                TDialog* top = TopDialog(*menu);
                opened = dynamic_cast<THelpDialog*>(top)      ? "help"
                         : dynamic_cast<TTopTenView*>(top)    ? "top ten"
                         : dynamic_cast<TOptionsDialog*>(top) ? "options"
                         : top == menu                        ? ""
                                                              : "other";
            });
            if (std::string(c.Opens) != "") Script.Esc();
            Script.Key(SDLK_F10);
        }
        EXPECT_EQ(menu->Run(), cmStart);
        EXPECT_EQ(StartRequested, 1);
        if (c.Key != SDLK_F10) {
            EXPECT_EQ(opened, c.Opens);
        }
        EXPECT_TRUE(UserName.Get().Empty()); // nothing typed into the name
        delete menu;
        std::filesystem::remove("ZEFO.HIT");
    }
}

// F6 opens the switch set-up over a SWITCHES.INI that ends with a blank line, as editors leave
// it: the blank line names no device and the dialog lists the others.
TEST_F(MainMenu, SwitchSetupOpensOverASwitchesFileEndingWithABlankLine) {
    TempFolder::Write("SWITCHES.INI", "Barra spaziatrice=SKEY.DRV,\r\nJoystick=SJOY.DRV,1\r\n\r\n");
    auto* menu = new TMainMenu();
    std::vector<std::string> devices;
    Script.Key(SDLK_F6).Hold(2).Call([&] {
        if (auto* setup = dynamic_cast<TSwitchSetupDialog*>(TopDialog(*menu)))
            for (int32_t i = 0; i < setup->DeviceNames->Count; ++i)
                devices.push_back(setup->DeviceNames->GetStr(static_cast<uint16_t>(i)).Str());
    });
    Script.Esc().Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(devices, (std::vector<std::string>{"Barra spaziatrice", "Joystick"}));
    delete menu;
}

// The mouse: a click on a row of the list chooses that exercise, a click on the start button
// starts.
TEST_F(MainMenu, ClicksChooseTheExerciseAndStart) {
    auto* menu = new TMainMenu();
    const TGraphRect& text = menu->FileList->TextRect;
    const int rowY = text.Y1 + 3 + menu->FileList->RowHeight + menu->FileList->RowHeight / 2;
    std::string chosen, expected;
    Script.Click(text.X1 + 20, rowY).Hold(2).Call([&] {
        chosen = Exercise(1);
        expected = menu->FileList->List->GetStr(1).Str();
    });
    const TGraphRect& start = menu->StartButton->Bounds;
    Script.Click((start.X1 + start.X2) / 2, (start.Y1 + start.Y2) / 2);
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(StartRequested, 1);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(menu->FileList->Focused, 2);
    delete menu;
}

TEST_F(MainMenu, ExerciseWhoseFileIsGoneIsClearedWhenTheListIsRead) {
    Settings.Exercise(1) = ShortString("OMEGA");
    Settings.Exercise(2) = ShortString("GAMMA");
    TMainMenu menu;
    EXPECT_EQ(Exercise(1), "");
    EXPECT_EQ(menu.FileList->Focused, 0);
    EXPECT_EQ(Exercise(2), "GAMMA"); // the other kind is read only when it is shown
}

// Files whose names the list could not give back as they are ("prova 1" would come back as
// "prova1", "a.b" as "a", ".x" is hidden) are not offered, so whatever row is chosen, a start
// finds its file; a name stored before (the list once kept "prova 1") chooses nothing.
TEST_F(MainMenu, ExerciseNamesThatCannotComeBackAreNotOfferedAndEveryChoiceStarts) {
    for (const char* f : {"prova 1.PAC", "a.b.PAC", ".x.PAC", "Citt\xE0 1.PAC", "ok.b.PAC"})
        TempFolder::Write(std::string("ESERCIZI/") + f, "a\r\nb\r\nc\r\nd\r\n");
    for (const char* stored : {"prova 1", "prova1", "a", ".x", "ALFA"}) {
        SCOPED_TRACE(stored);
        UserName = ShortString("Ugo");
        Settings.Exercise(1) = ShortString(stored);
        auto* menu = new TMainMenu();
        EXPECT_EQ(Listed(*menu->FileList), (std::vector<std::string>{"ALFA", "BETA"}));
        EXPECT_EQ(Exercise(1), std::string(stored) == "ALFA" ? "ALFA" : "");
        delete menu;
    }
    // Each row chosen with the arrow keys, then F10: the checks pass and the file is there.
    for (uint16_t row = 1; row <= 2; ++row) {
        Settings.Exercise(1) = ShortString();
        auto* menu = new TMainMenu();
        Script.Call([&] { menu->SetCurrent(menu->FileList); });
        for (uint16_t i = 0; i < row; ++i)
            Script.Key(SDLK_DOWN);
        Script.Key(SDLK_F10);
        EXPECT_EQ(menu->Run(), cmStart);
        CheckBeforeStart(*menu);
        delete menu;
        EXPECT_EQ(StartRequested, 1) << row;
        EXPECT_TRUE(std::filesystem::exists("ESERCIZI/" + Exercise(1) + ".PAC")) << Exercise(1);
        StartRequested = 0;
    }
}

// The bundled ANIMALI.PAC beside a teacher's Animali.pac: two entries. The one chosen with the
// arrow keys starts, is written to MENU.CFG as it is listed, and comes back from it as the same
// entry. A MENU.CFG of before, holding a name in other capitals than its only file's, chooses
// that file's entry.
TEST_F(MainMenu, NamesThatDifferOnlyInCaseAreTwoEntriesAndTheChoiceComesBackFromMenuCfg) {
    TempFolder::Write("ESERCIZI/ANIMALI.PAC", "cane\r\ngatto\r\ntopo\r\nmucca\r\n");
    TempFolder::Write("ESERCIZI/Animali.pac", "rosa\r\nviola\r\nblu\r\ngiallo\r\n");
    UserName = ShortString("Ugo");
    Settings.Exercise(1) = ShortString("ALFA");
    auto* menu = new TMainMenu();
    EXPECT_EQ(Listed(*menu->FileList),
              (std::vector<std::string>{"ALFA", "ANIMALI", "Animali", "BETA"}));
    Script.Call([&] { menu->SetCurrent(menu->FileList); }).Key(SDLK_DOWN).Key(SDLK_DOWN);
    Script.Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    CheckBeforeStart(*menu);
    delete menu;
    EXPECT_EQ(StartRequested, 1);
    StartRequested = 0;
    EXPECT_EQ(Exercise(1), "Animali");

    ASSERT_EQ(WriteCfg("MENU.CFG"), 0);
    const std::string cfg = TempFolder::Read("MENU.CFG");
    ASSERT_EQ(cfg.size(), MenuCfgSize);
    EXPECT_EQ(cfg.substr(21, 9), std::string("\7Animali\0", 9)); // length, then the name
    Settings = TUserSettings{};
    ReadCfg("MENU.CFG");
    EXPECT_EQ(Exercise(1), "Animali");
    {
        TMainMenu again;
        EXPECT_EQ(again.FileList->Focused, 3);
        EXPECT_EQ(Exercise(1), "Animali");
    }

    // Older settings: "ANIMALI" remembered, the only file now "animali.pac".
    std::filesystem::remove("ESERCIZI/ANIMALI.PAC");
    std::filesystem::remove("ESERCIZI/Animali.pac");
    TempFolder::Write("ESERCIZI/animali.pac", "sole\r\nluna\r\nmare\r\nstella\r\n");
    Settings.Exercise(1) = ShortString("ANIMALI");
    auto* old = new TMainMenu();
    EXPECT_EQ(old->FileList->Focused, 2);
    EXPECT_EQ(Exercise(1), "animali");
    Script.Key(SDLK_F10);
    EXPECT_EQ(old->Run(), cmStart);
    CheckBeforeStart(*old);
    delete old;
    EXPECT_EQ(StartRequested, 1);
}

// The chosen exercise's file going away while the menu is shown: the start is refused with a
// notice and the choice dropped, where the game would have ended the program at its first read.
TEST_F(MainMenu, ChosenExerciseWhoseFileWentAwayIsRefusedAtTheStart) {
    UserName = ShortString("Ugo");
    Settings.Exercise(1) = ShortString("ALFA");
    auto* menu = new TMainMenu();
    Script.Call([] { std::filesystem::remove("ESERCIZI/ALFA.PAC"); }).Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    std::string shown;
    Script.Call([&] { shown = TextsOf(*TopDialog(*menu)); }).Esc().Hold(2);
    CheckBeforeStart(*menu);
    delete menu;
    EXPECT_EQ(shown, "Un momento!|L'esercizio non c'e' piu'.");
    EXPECT_EQ(StartRequested, 0);
    EXPECT_EQ(Exercise(1), "");
}

TEST_F(MainMenu, ListIsReadAgainAfterTheExercisesCommandAndAKindBroughtByAUser) {
    Settings.Exercise(1) = ShortString("ALFA");
    auto* menu = new TMainMenu();
    std::vector<std::string> afterExercises, afterUser;
    uint16_t listKind = 9;
    Script.Call([] { TempFolder::Write("ESERCIZI/DELTA.PAC", "a\r\nb\r\nc\r\nd\r\n"); })
        .PostCommand(cmExercises)
        .Esc() // closes the exercises menu
        .Hold(2)
        .Call([&] {
            afterExercises = Listed(*menu->FileList);
            // As if the users menu had chosen a player of the other kind.
            Settings.GameKind = gkRange;
            Settings.Exercise(2) = ShortString("GAMMA");
        })
        .PostCommand(cmUsers)
        .Hold(2)
        .Esc() // the users menu opens and is closed again
        .Hold(2)
        .Call([&] {
            afterUser = Listed(*menu->FileList);
            listKind = menu->ListKind;
        })
        .Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(afterExercises, (std::vector<std::string>{"ALFA", "BETA", "DELTA"}));
    EXPECT_EQ(afterUser, (std::vector<std::string>{"GAMMA"}));
    EXPECT_EQ(listKind, 2);
    EXPECT_EQ(Exercise(1), "ALFA");
    EXPECT_EQ(Exercise(2), "GAMMA");
    delete menu;
}

TEST_F(MainMenu, DemonstrationStartsWithItsHotKeyAndEachNewMenuClearsIt) {
    DemoMode = 1;
    auto* menu = new TMainMenu();
    EXPECT_EQ(DemoMode, 0);
    Script.Char('d');
    EXPECT_EQ(menu->Run(), cmStart);
    EXPECT_EQ(DemoMode, 1);
    EXPECT_EQ(StartRequested, 1);
    delete menu;
    TMainMenu next;
    EXPECT_EQ(DemoMode, 0);
    EXPECT_EQ(StartRequested, 0);
}

TEST_F(MainMenu, MenuCopiesTheKeyClickSwitchIntoTheFeedbackSwitch) {
    for (uint8_t click : {uint8_t{1}, uint8_t{0}}) {
        Settings.KeyClickOn = click;
        SoundOn = static_cast<uint8_t>(1 - click);
        TMainMenu menu;
        EXPECT_EQ(SoundOn, click);
    }
    SoundOn = 0;
}

TEST_F(MainMenu, ConfirmedQuitEndsTheMenuAndTheChecksDoNothing) {
    UserName = ShortString();
    auto* menu = new TMainMenu();
    Script.Esc().Enter();
    EXPECT_EQ(menu->Run(), cmOK);
    EXPECT_EQ(QuitRequested, 1);
    EXPECT_EQ(StartRequested, 0);
    CheckBeforeStart(*menu); // no notice: the script has nothing left to answer one
    delete menu;
    EXPECT_TRUE(Script.Finished());
}

// ---------------------------------------------------------------------------------------------
// Checks before a game

TEST_F(MainMenu, ChecksBeforeAGame) {
    const std::string refusedName = "Un momento!|Scrivi prima il tuo nome.";
    const std::string refusedExercise = "Un momento!|Scegli un esercizio.";
    // ENOTDIR: a path through a plain file cannot be written, whoever runs the test (the
    // tests run as root, for whom permission bits do not stop a write).
    const std::string notWritable = "Cartella non scrivibile";
    const std::string effectsNoDir = "Effetti spenti|Manca la cartella";
    const std::string effectsNoAudio = "Effetti spenti|Audio non disponibile";
    const std::string voiceNoDir = "Voce spenta|Manca la cartella";
    const std::string voiceNoAudio = "Voce spenta|Audio non disponibile";
    const std::string musicNoAudio = "Musica spenta|Audio non disponibile";
    struct Case {
        const char* What;
        const char* Name;
        const char* Exercise;
        bool Demo;
        bool ReadOnly;
        uint8_t Effects, Voice, Music; // switches before
        bool EffectsDir, VoiceDir;
        uint8_t SoundReadyValue, MusicReadyValue;
        uint16_t Input;
        std::vector<std::string> Notices;
        uint8_t Start;
        uint8_t EffectsAfter, VoiceAfter, MusicAfter;
    };
    // clang-format off
    const Case cases[] = {
        // what, name, exercise, demo, read-only, effects, voice, music, effects folder, voice
        // folder, SoundReady, MusicReady, input mode; notices, start, switches after
        {"no name",                  "",    "ALFA", false, false, 0, 0, 0, false, false, 0, 0, 1,
         {refusedName}, 0, 0, 0, 0},
        {"no exercise",              "Ugo", "",     false, false, 0, 0, 0, false, false, 0, 0, 1,
         {refusedExercise}, 0, 0, 0, 0},
        {"neither",                  "",    "",     false, false, 0, 0, 0, false, false, 0, 0, 1,
         {refusedName}, 0, 0, 0, 0},
        {"blank name",               "   ", "ALFA", false, false, 0, 0, 0, false, false, 0, 0, 1,
         {refusedName}, 0, 0, 0, 0},
        {"all there",                "Ugo", "BETA", false, false, 0, 0, 0, false, false, 0, 0, 1,
         {}, 1, 0, 0, 0},
        {"demonstration",            "",    "",     true, false, 0, 0, 0, false, false, 0, 0, 1,
         {}, 1, 0, 0, 0},
        {"read-only folder",         "Ugo", "ALFA", false, true, 0, 0, 0, false, false, 0, 0, 1,
         {notWritable}, 0, 0, 0, 0},
        {"read-only in demo",        "",    "",     true, true, 0, 0, 0, false, false, 0, 0, 1,
         {notWritable}, 0, 0, 0, 0},
        {"no effects folder",        "Ugo", "ALFA", false, false, 1, 0, 0, false, false, 1, 1, 1,
         {effectsNoDir}, 1, 0, 0, 0},
        {"effects, no audio",        "Ugo", "ALFA", false, false, 1, 0, 0, true, false, 0, 1, 1,
         {effectsNoAudio}, 1, 0, 0, 0},
        {"effects ready",            "Ugo", "ALFA", false, false, 1, 0, 0, true, false, 1, 1, 1,
         {}, 1, 1, 0, 0},
        {"no voice folder",          "Ugo", "ALFA", false, false, 0, 1, 0, true, false, 1, 1, 1,
         {voiceNoDir}, 1, 0, 0, 0},
        {"voice, no audio",          "Ugo", "ALFA", false, false, 0, 1, 0, false, true, 0, 1, 1,
         {voiceNoAudio}, 1, 0, 0, 0},
        {"voice ready",              "Ugo", "ALFA", false, false, 0, 1, 0, false, true, 1, 1, 1,
         {}, 1, 0, 1, 0},
        {"music, no audio",          "Ugo", "ALFA", false, false, 0, 0, 1, false, false, 1, 0, 1,
         {musicNoAudio}, 1, 0, 0, 0},
        {"music ready",              "Ugo", "ALFA", false, false, 0, 0, 1, false, false, 1, 1, 1,
         {}, 1, 0, 0, 1},
        {"no audio at all",          "Ugo", "ALFA", false, false, 1, 1, 1, true, true, 0, 0, 1,
         {effectsNoAudio, voiceNoAudio, musicNoAudio}, 1, 0, 0, 0},
        {"no sound folders in demo", "",    "",     true, false, 1, 1, 0, false, false, 1, 1, 1,
         {effectsNoDir, voiceNoDir}, 1, 0, 0, 0},
        {"refused: sounds unchecked","",    "ALFA", false, false, 1, 1, 1, false, false, 0, 0, 1,
         {refusedName}, 0, 1, 1, 1},
        {"switch device tried",      "Ugo", "ALFA", false, false, 0, 0, 0, false, false, 0, 0, 2,
         {}, 1, 0, 0, 0},
    };
    // clang-format on
    TempFolder::Write("plainfile", "x");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        Settings = TUserSettings{};
        UserName = ShortString(c.Name);
        Settings.Exercise(1) = ShortString(c.Exercise);
        Settings.EffectsOn = c.Effects;
        Settings.VoiceOn = c.Voice;
        Settings.MusicOn = c.Music;
        Settings.InputMode = c.Input;
        Settings.SwitchDriver = ShortString("SKEY.DRV");
        Settings.SwitchParams = ShortString();
        SoundReady = c.SoundReadyValue;
        MusicReady = c.MusicReadyValue;
        DataFolder = c.ReadOnly ? ShortString("plainfile/") : ShortString();
        std::filesystem::remove_all("EFFECTS");
        std::filesystem::remove_all("VOICE");
        if (c.EffectsDir) std::filesystem::create_directory("EFFECTS");
        if (c.VoiceDir) std::filesystem::create_directory("VOICE");

        EXPECT_EQ(StartFromTheMenu(c.Demo, c.Notices.size()), c.Notices);
        EXPECT_EQ(StartRequested, c.Start);
        EXPECT_EQ(Settings.EffectsOn, c.EffectsAfter);
        EXPECT_EQ(Settings.VoiceOn, c.VoiceAfter);
        EXPECT_EQ(Settings.MusicOn, c.MusicAfter);
        EXPECT_FALSE(std::filesystem::exists("TMP.$$$"));
        if (Script.TimedOut()) break;
    }
}

// A switch that is not there (no joystick connected, a serial port that cannot be opened)
// refuses the start from the menu with its notice, in the demonstration too: no press could
// ever come. The space bar is always there.
TEST_F(MainMenu, ASwitchThatIsNotThereRefusesTheStart) {
    if (SDL_NumJoysticks() != 0) GTEST_SKIP() << "this machine has a joystick";
    const std::string notReady = "Un momento!|Sensore non pronto";
    const std::string oldPrefix = SerialDevicePrefix;
    SerialDevicePrefix = (std::filesystem::current_path() / "ttyS").string();
    TempFolder::Write("ttyS1", "not a port"); // COM2
    const struct {
        const char* What;
        const char* Driver;
        const char* Params;
        bool Demo;
        std::vector<std::string> Notices;
        uint8_t Start;
    } cases[] = {
        {"the space bar", "SKEY.DRV", "", false, {}, 1},
        {"a joystick, none connected", "SJOY.DRV", "1", false, {notReady}, 0},
        {"the demonstration with no joystick", "SJOY.DRV", "1", true, {notReady}, 0},
        {"a serial port that does not exist", "SCOM.DRV", "1,1", false, {notReady}, 0},
        {"a serial port name that is no port", "SCOM.DRV", "2,1", false, {notReady}, 0},
        {"a driver the game does not know", "XYZ.DRV", "1", false, {notReady}, 0},
        {"the demonstration, a driver the game does not know", "XYZ.DRV", "", true, {notReady}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Settings = TUserSettings{};
        Settings.EffectsOn = Settings.VoiceOn = Settings.MusicOn = 0;
        UserName = ShortString("Ugo");
        Settings.Exercise(1) = ShortString("ALFA");
        Settings.InputMode = 2;
        Settings.SwitchDriver = ShortString(c.Driver);
        Settings.SwitchParams = ShortString(c.Params);
        EXPECT_EQ(StartFromTheMenu(c.Demo, c.Notices.size()), c.Notices);
        EXPECT_EQ(StartRequested, c.Start);
        if (Script.TimedOut()) break;
    }
    SerialDevicePrefix = oldPrefix;
}

// A switch driver that the game does not know, from a damaged MENU.CFG or from a register
// record chosen with F7, "Scegli utente", is told as a device that is not ready before a game
// and before the demonstration, and no game starts; with keyboard and mouse the same settings
// start as usual.
TEST_F(MainMenu, ASwitchDriverTheGameDoesNotKnowRefusesTheStartAsADeviceNotReady) {
    const std::string notReady = "Un momento!|Sensore non pronto";
    TUserSettings unknown;
    unknown.EffectsOn = unknown.VoiceOn = unknown.MusicOn = 0;
    unknown.Exercise(1) = ShortString("ALFA");
    unknown.InputMode = 2;
    unknown.SwitchIndex = 1;
    unknown.SwitchDriver = ShortString("XYZ.DRV");
    unknown.SwitchParams = ShortString("1");
    // MENU.CFG as the game writes it, the name and the settings.
    auto writeCfg = [&](uint16_t mode) {
        UserName = ShortString("Ugo");
        Settings = unknown;
        Settings.InputMode = mode;
        ASSERT_EQ(WriteCfg("MENU.CFG"), 0);
        UserName = ShortString();
        Settings = TUserSettings{};
    };
    for (const bool demo : {false, true}) {
        SCOPED_TRACE(demo ? "the demonstration" : "a game");
        writeCfg(2);
        LoadMenuCfg();
        EXPECT_EQ(Settings.SwitchDriver.Get().Str(), "XYZ.DRV");
        EXPECT_EQ(StartFromTheMenu(demo, 1), std::vector<std::string>{notReady});
        EXPECT_EQ(StartRequested, 0);
        StartRequested = 0;
    }
    writeCfg(1);
    LoadMenuCfg();
    EXPECT_EQ(StartFromTheMenu(false, 0), std::vector<std::string>{});
    EXPECT_EQ(StartRequested, 1);
    StartRequested = 0;

    // Ida's register record names the driver; she is chosen with F7, "Scegli utente".
    {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        users.FindByName("Ida");
        const auto bytes = unknown.ToBytes();
        ASSERT_EQ(users.WriteUser("Ida", bytes.data()), 0);
    }
    Settings = TUserSettings{};
    Settings.EffectsOn = Settings.VoiceOn = Settings.MusicOn = 0;
    auto* menu = new TMainMenu();
    std::vector<std::string> shown;
    Script.Key(SDLK_F7).Hold(2).Char('s').Hold(2).Enter().Hold(2);
    Script.Call([&] { shown.push_back(TextsOf(*TopDialog(*menu))); }).Esc().Hold(2).Esc().Hold(2);
    Script.Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    Script.Call([&] { shown.push_back(TextsOf(*TopDialog(*menu))); }).Esc().Hold(2);
    CheckBeforeStart(*menu);
    delete menu;
    EXPECT_TRUE(Script.Finished());
    EXPECT_EQ(shown, (std::vector<std::string>{"Utente scelto:|Ida", notReady}));
    EXPECT_EQ(Settings.SwitchDriver.Get().Str(), "XYZ.DRV");
    EXPECT_EQ(StartRequested, 0);
}

// A sound switch turned off by a warning stays off, so the warning comes once.
TEST_F(MainMenu, SoundWarningComesOnlyOnce) {
    UserName = ShortString("Ugo");
    Settings.Exercise(1) = ShortString("ALFA");
    Settings.EffectsOn = 1;
    std::vector<size_t> notices;
    for (int round = 0; round < 2; ++round) {
        auto* menu = new TMainMenu();
        Script.Key(SDLK_F10);
        menu->Run();
        size_t n = 0;
        if (round == 0) Script.Call([&] { ++n; }).Esc();
        CheckBeforeStart(*menu);
        delete menu;
        notices.push_back(n);
        EXPECT_EQ(StartRequested, 1);
    }
    EXPECT_EQ(notices, (std::vector<size_t>{1, 0}));
    EXPECT_EQ(Settings.EffectsOn, 0);
}

// ---------------------------------------------------------------------------------------------
// The exercise folder kept elsewhere through a link that leads nowhere (a memory stick not
// plugged in)

namespace {

const std::string StickFolder = "chiavetta/esercizi"; // where the link leads, from the data folder
const std::string FolderMissing = "Manca la cartella degli esercizi:|" + StickFolder;

// ESERCIZI made a link to the stick's folder, which is not there.
void UnplugTheStick() {
    std::filesystem::rename("ESERCIZI", "copia");
    std::filesystem::create_directory_symlink(StickFolder, "ESERCIZI");
}
// The stick's folder there again, with the exercises that were in ESERCIZI.
void PlugTheStickIn() {
    std::filesystem::create_directory("chiavetta");
    std::filesystem::rename("copia", StickFolder);
}

} // namespace

// The list is empty and keeps the chosen exercise; a click on it and an arrow key each tell where
// the folder's link leads, and make nothing there. With the stick back, the next click reads the
// list again and chooses.
TEST_F(MainMenu, ChoosingFromAFolderWhoseLinkLeadsNowhereTellsItUntilTheFolderIsBack) {
    UnplugTheStick();
    Settings.Exercise(1) = ShortString("BETA");
    auto* menu = new TMainMenu();
    EXPECT_TRUE(Listed(*menu->FileList).empty());
    EXPECT_EQ(Exercise(1), "BETA");
    const TGraphRect& text = menu->FileList->TextRect;
    const int firstRowY = text.Y1 + 3 + menu->FileList->RowHeight / 2;
    std::vector<std::string> shown;
    bool madeNothing = false;
    std::vector<std::string> listed;
    std::string chosen;
    Script.Click(text.X1 + 20, firstRowY)
        .Hold(2)
        .Call([&] { shown.push_back(TextsOf(*TopDialog(*menu))); })
        .Esc()
        .Hold(2)
        .Key(SDLK_DOWN)
        .Hold(2)
        .Call([&] { shown.push_back(TextsOf(*TopDialog(*menu))); })
        .Esc()
        .Hold(2)
        .Call([&] {
            madeNothing =
                !std::filesystem::exists("chiavetta") && std::filesystem::is_symlink("ESERCIZI");
            PlugTheStickIn();
        })
        .Click(text.X1 + 20, firstRowY)
        .Hold(2)
        .Call([&] {
            listed = Listed(*menu->FileList);
            chosen = Exercise(1);
        })
        .Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    delete menu;
    EXPECT_EQ(shown, (std::vector<std::string>{FolderMissing, FolderMissing}));
    EXPECT_TRUE(madeNothing);
    EXPECT_EQ(listed, (std::vector<std::string>{"ALFA", "BETA"}));
    EXPECT_EQ(chosen, "ALFA");
    EXPECT_TRUE(Script.Finished());
}

// A start, the demonstration and the exercises menu tell it too, and a start is refused with the
// chosen exercise kept; once the stick is back a new menu lists it and the game starts.
TEST_F(MainMenu, StartingFromAFolderWhoseLinkLeadsNowhereTellsItAndKeepsTheChoice) {
    UnplugTheStick();
    UserName = ShortString("Ugo");
    Settings.Exercise(1) = ShortString("ALFA");
    const std::string noName = "Un momento!|Scrivi prima il tuo nome.";
    const struct {
        const char* What;
        const char* Name;
        bool Demo;
        std::vector<std::string> Notices;
    } cases[] = {
        {"a game", "Ugo", false, {FolderMissing}},
        {"the demonstration", "", true, {FolderMissing}},
        {"no name", "", false, {noName}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        UserName = ShortString(c.Name);
        EXPECT_EQ(StartFromTheMenu(c.Demo, c.Notices.size()), c.Notices);
        EXPECT_EQ(StartRequested, 0);
        EXPECT_EQ(Exercise(1), "ALFA");
    }

    auto* menu = new TMainMenu();
    std::string exercisesMenu;
    Script.PostCommand(cmExercises)
        .Hold(2)
        .Call([&] { exercisesMenu = TextsOf(*TopDialog(*menu)); })
        .Esc()
        .Hold(2)
        .Key(SDLK_F10);
    EXPECT_EQ(menu->Run(), cmStart);
    delete menu;
    EXPECT_EQ(exercisesMenu, FolderMissing);

    PlugTheStickIn();
    UserName = ShortString("Ugo");
    EXPECT_EQ(StartFromTheMenu(false, 0), std::vector<std::string>{});
    EXPECT_EQ(StartRequested, 1);
    EXPECT_EQ(Exercise(1), "ALFA");
    EXPECT_FALSE(std::filesystem::exists("ESERCIZI/TMP.$$$"));
}

// A link's end too long for a notice's line keeps its start, which names the stick, and its
// end, which names the folder: its middle gives way to "...", the start keeping more.
TEST_F(MainMenu, ALongLinkEndKeepsItsStartAndEndInTheNotice) {
    const std::string start = "/media/maestra/KINGSTON-8GB";
    const std::string folder = "/ESERCIZI-CLASSE-TERZA", school = "/Scuola-Primaria-Manzoni/";
    const std::string longEnd =
        start + school + std::string(120 - start.size() - school.size() - folder.size(), 'a') +
        folder;
    ASSERT_EQ(longEnd.size(), 120u);
    std::filesystem::remove_all("ESERCIZI");
    std::filesystem::create_directory_symlink(longEnd, "ESERCIZI");
    UserName = ShortString("Ugo");
    const std::vector<std::string> shown = StartFromTheMenu(false, 1);
    ASSERT_EQ(shown.size(), 1u);
    const std::string line = shown[0].substr(shown[0].find('|') + 1);
    const size_t cut = line.find("...");
    ASSERT_NE(cut, std::string::npos) << line;
    // The stick's name stays whole, and the end of the last folder's.
    EXPECT_TRUE(line.starts_with(start + "/")) << line;
    EXPECT_TRUE(line.ends_with("-CLASSE-TERZA")) << line;
    EXPECT_TRUE(longEnd.starts_with(line.substr(0, cut))) << line;
    EXPECT_TRUE(longEnd.ends_with(line.substr(cut + 3))) << line;
    Screen->SetFont(CurrentFont);
    EXPECT_LE(Screen->TextWidth(ShortString(line)), TView::ScaleX(NoticeTextWidth));
}

TEST(StripTilde, RemovesEveryTildeAndKeepsTheRest) {
    EXPECT_EQ(StripTilde("~S~tampa"), ShortString("Stampa"));
    EXPECT_EQ(StripTilde("~~a~b~~"), ShortString("ab"));
    EXPECT_EQ(StripTilde(""), ShortString(""));
    EXPECT_EQ(StripTilde("niente"), ShortString("niente"));
}

TEST(ExerciseMask, FollowsTheGameKind) {
    EXPECT_EQ(ExerciseMask(1), ShortString("ESERCIZI\\*.PAC"));
    EXPECT_EQ(ExerciseMask(2), ShortString("ESERCIZI\\*.PIA"));
}
