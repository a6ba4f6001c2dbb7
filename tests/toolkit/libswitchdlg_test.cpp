// The switch set-up dialog: SWITCHES.INI read strictly, the input mode enabling the device
// controls, the device list and the scan-time slider writing their variables, and the chosen
// line split into driver and parameters when the dialog goes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/liberror.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libcluster.h"
#include "toolkit/liblist.h"
#include "toolkit/libscreens.h"
#include "toolkit/libscroll.h"
#include "toolkit/libswitchdlg.h"

using zefotest::ToolkitFixture;

namespace {

const char* const ThreeDevices = "Barra spaziatrice=SKEY.DRV,\r\n"
                                 "Joystick: due pulsanti=SJOY.DRV,2\r\n"
                                 "Joystick=SJOY.DRV,1\r\n"
                                 "Porta seriale COM2=SCOM.DRV,2,1\r\n";

std::vector<std::string> Entries(const TShortStrList& list) {
    std::vector<std::string> out;
    for (int32_t i = 0; i < list.Count; ++i)
        out.push_back(list.GetStr(static_cast<uint16_t>(i)).Str());
    return out;
}

} // namespace

// The reader alone, in a folder of its own.
class SwitchesFile : public ::testing::Test {
protected:
    TempFolder Folder;
    TShortStrList Names{10, 5};
    TShortStrList Lines{10, 5};
};

TEST_F(SwitchesFile, LinesSplitIntoNamesAndDriverLinesKeepingBlanks) {
    const std::string longName(300, 'n');
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> names, lines;
    } cases[] = {
        {"CR LF lines",
         ThreeDevices,
         {"Barra spaziatrice", "Joystick: due pulsanti", "Joystick", "Porta seriale COM2"},
         {"SKEY.DRV,", "SJOY.DRV,2", "SJOY.DRV,1", "SCOM.DRV,2,1"}},
        {"LF lines, last one without a line end",
         "A=SKEY.DRV,\nB = SJOY.DRV , 1",
         {"A", "B "},
         {"SKEY.DRV,", " SJOY.DRV , 1"}},
        {"a second '=' belongs to the value", "A=B=SJOY.DRV,1\n", {"A"}, {"B=SJOY.DRV,1"}},
        {"blank lines (empty, blanks, a lone CR) are passed over, also at the end",
         "\r\nA=SKEY.DRV,\r\n\r\n \t \r\n\r\r\nB=SJOY.DRV,1\n\r\n",
         {"A", "B"},
         {"SKEY.DRV,", "SJOY.DRV,1"}},
        {"a line over 255 characters is cut",
         "X=SJOY.DRV," + longName + "\nY=SKEY.DRV,\n",
         {"X", "Y"},
         {"SJOY.DRV," + std::string(255 - 11, 'n'), "SKEY.DRV,"}},
    };
    for (const auto& c : cases) {
        TempFolder::Write("SWITCHES.INI", c.file);
        Names.FreeAll();
        Lines.FreeAll();
        ReadSwitchesFile(Names, Lines);
        EXPECT_EQ(Entries(Names), c.names) << c.what;
        EXPECT_EQ(Entries(Lines), c.lines) << c.what;
    }
}

TEST_F(SwitchesFile, NameIsTakenAsWrittenOnly) {
    // The file layer finds it in another letter case, as the original platform did.
    TempFolder::Write("switches.ini", "A=SKEY.DRV,\r\n");
    ReadSwitchesFile(Names, Lines);
    EXPECT_EQ(Entries(Names), std::vector<std::string>{"A"});
}

using SwitchesFileDeathTest = SwitchesFile;

TEST_F(SwitchesFileDeathTest, EveryFaultEndsTheProgramNamingTheFile) {
    struct Case {
        const char* what;
        const char* file; // nullptr: no file
        int code;
    } cases[] = {
        {"missing file", nullptr, 2},
        {"empty file", "", 1},
        {"only blank lines", "\n  \r\n\r\n", 1},
        {"line without '='", "A=SKEY.DRV,\nJoystick SJOY.DRV,1\n", 1},
        {"line without ','", "A=SKEY.DRV\n", 1},
        {"the only ',' in the display name", "Joystick, uno=SJOY.DRV\n", 1},
        {"',' before the '='", "A,B=SJOY.DRV,1\n", 1},
    };
    for (const auto& c : cases) {
        std::remove("SWITCHES.INI");
        if (c.file) TempFolder::Write("SWITCHES.INI", c.file);
        EXPECT_EXIT(ReadSwitchesFile(Names, Lines), ::testing::ExitedWithCode(c.code),
                    "SWITCHES.INI")
            << c.what;
    }
}

TEST_F(SwitchesFileDeathTest, FolderInPlaceOfTheFileEndsWithItsErrorCode) {
    std::filesystem::create_directory("SWITCHES.INI");
    EXPECT_EXIT(ReadSwitchesFile(Names, Lines), ::testing::ExitedWithCode(21), "SWITCHES.INI");
}

// The dialog running on the test screen with the "MENU" texts it uses.
class SwitchSetup : public ToolkitFixture {
protected:
    uint16_t Mode = 1;
    uint16_t Index = 1;
    FixedString<255> Driver;
    FixedString<255> Params;
    int32_t ScanTime = 10;

    void WriteFiles() override {
        ToolkitFixture::WriteFiles();
        TempFolder::Write("zefo.str", zefotest::ToolkitMessages() +
                                          "[MENU&]\r\n80:T~a~stiera e mouse\r\n"
                                          "81:~S~ensori\r\n82:~I~ntervallo\r\n"
                                          "83:decimi di s\r\n85:sconosciuto\r\n");
        TempFolder::Write("SWITCHES.INI", ThreeDevices);
    }
    void SetUp() override {
        ToolkitFixture::SetUp();
        // The dialog runs over the main menu, which holds the "MENU" section.
        MenuStrings = MsgFile->OpenSection("MENU");
    }
    void TearDown() override {
        delete MenuStrings;
        MenuStrings = nullptr;
        ToolkitFixture::TearDown();
    }
    TSwitchSetupDialog* Make() {
        return new TSwitchSetupDialog(Mode, Index, Driver, Params, ScanTime);
    }
    // Runs the dialog to its end and disposes it, as ExecView does.
    uint16_t RunAndDispose(TSwitchSetupDialog* d) {
        const uint16_t r = d->Run();
        delete d;
        return r;
    }
    static bool Disabled(const TView* v) { return (v->State & sfDisabled) != 0; }
};

TEST_F(SwitchSetup, ControlsLieWhereTheLayoutPutsThemInTabOrder) {
    auto* d = Make();
    EXPECT_EQ(d->Bounds.X1, 20);
    EXPECT_EQ(d->Bounds.Y2, 180);
    std::vector<TView*> children;
    d->ForEach([&](TView* v) { children.push_back(v); });
    ASSERT_EQ(children.size(), 6u);
    EXPECT_EQ(children[0], d->CloseBox);
    EXPECT_EQ(d->Current, d->CloseBox);
    auto* cluster = dynamic_cast<TRadioCluster*>(children[1]);
    ASSERT_NE(cluster, nullptr);
    EXPECT_EQ(cluster->Bounds.X1, 80);
    EXPECT_EQ(cluster->Bounds.Y1, 30);
    EXPECT_EQ(cluster->Bounds.X2, 240);
    EXPECT_EQ(cluster->Bounds.Y2, 71);
    EXPECT_EQ(children[2], d->DeviceList);
    EXPECT_EQ(d->DeviceList->Bounds.X1, 30);
    EXPECT_EQ(d->DeviceList->Bounds.Y1, 81);
    EXPECT_EQ(d->DeviceList->Bounds.X2, 290);
    EXPECT_LE(d->DeviceList->Bounds.Y2, 150);
    EXPECT_EQ(children[3], d->ScanLabel);
    EXPECT_EQ(d->ScanLabel->Link, d->ScanSlider);
    EXPECT_EQ(d->ScanLabel->HotKey, 'I');
    EXPECT_EQ(d->ScanLabel->Bounds.X1, 30);
    EXPECT_EQ(d->ScanLabel->Bounds.Y1, 158);
    EXPECT_EQ(children[4], d->ScanSlider);
    EXPECT_EQ(d->ScanSlider->Bounds.X1, 90);
    EXPECT_EQ(d->ScanSlider->Bounds.X2, 180);
    EXPECT_EQ(d->ScanSlider->Bounds.Y2, 168);
    auto* text = dynamic_cast<TStaticText*>(children[5]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Text.Str(), "decimi di s");
    EXPECT_EQ(text->Bounds.X1, 210);
    EXPECT_EQ(Entries(*d->DeviceNames),
              (std::vector<std::string>{"Barra spaziatrice", "Joystick: due pulsanti", "Joystick",
                                        "Porta seriale COM2"}));
    delete d;
}

TEST_F(SwitchSetup, ModeButtonsEnableAndDisableTheDeviceControlsAtTheNextTurn) {
    auto* d = Make();
    std::vector<std::vector<bool>> seen;
    auto look = [&] {
        seen.push_back({Disabled(d->DeviceList), Disabled(d->ScanLabel), Disabled(d->ScanSlider)});
    };
    // Keyboard and mouse at the start: the list drawn greyed; the switch device: drawn live.
    std::vector<uint8_t> greyed, live;
    auto grab = [&](std::vector<uint8_t>& out) {
        const TGraphRect& r = d->DeviceList->Bounds;
        for (int32_t y = r.Y1; y <= r.Y2; ++y)
            for (int32_t x = r.X1; x <= r.X2; ++x)
                out.push_back(Pixel(x, y));
    };
    Script.Call(look)
        .Call([&] { grab(greyed); })
        .Char('s')
        .Call(look)
        .Call([&] { grab(live); })
        .Char('a')
        .Call(look)
        .Esc();
    EXPECT_EQ(RunAndDispose(d), cmClose);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], (std::vector<bool>{true, true, true}));
    EXPECT_EQ(seen[1], (std::vector<bool>{false, false, false}));
    EXPECT_EQ(seen[2], (std::vector<bool>{true, true, true}));
    EXPECT_NE(greyed, live);
    EXPECT_EQ(Mode, 1);
}

TEST_F(SwitchSetup, ChosenRowIsSplitIntoDriverAndParametersWhileOpenAndWhenTheDialogGoes) {
    Mode = 2;
    Index = 1;
    auto* d = Make();
    // Tab: close box -> cluster -> list; two rows down. The driver follows the row at once, so
    // settings saved while the dialog is open (the window closed) match the row shown.
    uint16_t whileOpen = 0;
    std::string driverWhileOpen, paramsWhileOpen;
    Script.Tab()
        .Hold(1)
        .Tab()
        .Hold(1)
        .Key(SDLK_DOWN)
        .Key(SDLK_DOWN)
        .Hold(1)
        .Call([&] {
            whileOpen = Index;
            driverWhileOpen = Driver.Get().Str();
            paramsWhileOpen = Params.Get().Str();
        })
        .Esc();
    EXPECT_EQ(RunAndDispose(d), cmClose);
    EXPECT_EQ(whileOpen, 3);
    EXPECT_EQ(driverWhileOpen, "SJOY.DRV");
    EXPECT_EQ(paramsWhileOpen, "1");
    EXPECT_EQ(Index, 3);
    EXPECT_EQ(Driver.Get().Str(), "SJOY.DRV");
    EXPECT_EQ(Params.Get().Str(), "1");
}

TEST_F(SwitchSetup, DriverAndParametersAreWrittenWhateverTheModeAndOnlyForARealLine) {
    struct Case {
        uint16_t mode, index;
        const char* driver;
        const char* params;
    } cases[] = {
        {1, 4, "SCOM.DRV", "2,1"}, // keyboard and mouse: still written
        {2, 1, "SKEY.DRV", ""},
        {2, 0, "SJOY.DRV", "9"}, // no line chosen: left as it was
        {2, 5, "SJOY.DRV", "9"}, // the file has become shorter
    };
    for (const auto& c : cases) {
        Mode = c.mode;
        Index = c.index;
        Driver = ShortString("SJOY.DRV");
        Params = ShortString("9");
        auto* d = Make();
        Script.Esc();
        EXPECT_EQ(RunAndDispose(d), cmClose);
        EXPECT_EQ(Driver.Get().Str(), c.driver) << c.index;
        EXPECT_EQ(Params.Get().Str(), c.params) << c.index;
        EXPECT_EQ(Index, c.index); // never brought into range without a move
    }
}

// A driver the program does not know (a damaged MENU.CFG or register record, a mistyped line of
// SWITCHES.INI) is shown so: a line naming one is marked in the list, and the settings' own,
// when no line names it, is a row of its own after the lines, chosen, instead of another device
// shown as the one in use. Another row replaces it; its row brings it back. An empty driver
// (no device chosen yet) takes the chosen line, as before.
TEST_F(SwitchSetup, ADriverTheProgramDoesNotKnowIsShownAsUnknownAndKeptUntilAnotherIsChosen) {
    TempFolder::Write("SWITCHES.INI", std::string(ThreeDevices) + "Pippo=XYZ.DRV,1\r\n");
    const std::vector<std::string> lines = {"Barra spaziatrice", "Joystick: due pulsanti",
                                            "Joystick", "Porta seriale COM2",
                                            "Pippo (sconosciuto)"};
    auto with = [&](std::vector<std::string> rows, const char* extra) {
        if (extra) rows.push_back(extra);
        return rows;
    };
    struct Case {
        const char* what;
        uint16_t index;
        const char* driver;
        const char* params;
        const char* extraRow; // nullptr: none
        uint16_t chosen;
        const char* driverAfter;
        const char* paramsAfter;
    } cases[] = {
        {"unknown, the index on a line of another driver", 1, "XYZ.DRV", "2",
         "XYZ.DRV (sconosciuto)", 6, "XYZ.DRV", "2"},
        {"unknown, the index beyond the lines", 40, "abc", "", "abc (sconosciuto)", 6, "abc", ""},
        {"unknown, named by the chosen line", 5, "XYZ.DRV", "1", nullptr, 5, "XYZ.DRV", "1"},
        {"none yet", 2, "", "", nullptr, 2, "SJOY.DRV", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mode = 2;
        Index = c.index;
        Driver = ShortString(c.driver);
        Params = ShortString(c.params);
        auto* d = Make();
        EXPECT_EQ(Entries(*d->DeviceNames), with(lines, c.extraRow));
        std::vector<std::string> seen;
        auto look = [&] { seen.push_back(Driver.Get().Str() + "," + Params.Get().Str()); };
        // Tab: close box -> cluster -> list; one row up, then back down.
        Script.Hold(1).Call(look).Tab().Hold(1).Tab().Hold(1).Key(SDLK_UP).Hold(1).Call(look);
        Script.Key(SDLK_DOWN).Hold(1).Call(look).Esc();
        EXPECT_EQ(d->Run(), cmClose);
        const std::string first = std::string(c.driverAfter) + "," + c.paramsAfter;
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[0], first);
        EXPECT_EQ(seen[2], first);
        EXPECT_NE(seen[1], first);
        delete d;
        EXPECT_EQ(Index, c.chosen);
        EXPECT_EQ(Driver.Get().Str(), c.driverAfter);
        EXPECT_EQ(Params.Get().Str(), c.paramsAfter);
    }
}

TEST_F(SwitchSetup, SliderWritesTheScanTimeAndShowsItAtOnce) {
    Mode = 2;
    ScanTime = 5;
    auto* d = Make();
    std::vector<int32_t> shown, written;
    auto look = [&] {
        shown.push_back(d->ScanSlider->ShownValue);
        written.push_back(ScanTime);
    };
    // The label's hot key focuses the slider; then three steps to the right.
    Script.Char('i');
    for (int i = 0; i < 3; ++i)
        Script.Key(SDLK_RIGHT).Call(look);
    Script.Esc();
    EXPECT_EQ(RunAndDispose(d), cmClose);
    EXPECT_EQ(written, (std::vector<int32_t>{10, 15, 20}));
    EXPECT_EQ(shown, written);
}

TEST_F(SwitchSetup, SliderStaysWithinFiveToFifty) {
    Mode = 2;
    ScanTime = 45;
    auto* d = Make();
    Script.Char('i');
    for (int i = 0; i < 3; ++i)
        Script.Key(SDLK_RIGHT);
    Script.Esc();
    RunAndDispose(d);
    EXPECT_EQ(ScanTime, 50);
}

using SwitchSetupDeathTest = SwitchSetup;

TEST_F(SwitchSetupDeathTest, DialogWithoutItsFileEndsTheProgram) {
    std::remove("SWITCHES.INI");
    EXPECT_EXIT(delete Make(), ::testing::ExitedWithCode(2), "SWITCHES.INI");
}
