// The main menu and the dialogs of settings it opens, with the texts and the device list of
// data/: a teacher who presses the main menu's Alt letters from habit in the options, letter
// case, timing or switch set-up dialog changes nothing there, whether the dialog is then left
// with Esc or with a click on its close box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/mainmenu.h"
#include "game/zefodata.h"
#include "support/screens_fixture.h"
#include "toolkit/libdialog.h"

namespace {

const std::string DataDir = std::string(ZEFO_SOURCE_DIR) + "/data/";

// A dialog on the road from the main menu: the keys that open it from the menu, its bounds
// (its close box lies in their top right corner) and the dialogs between it and the menu.
struct Road {
    const char* Dialog;
    void (*Open)(zefotest::InputScript&);
    TGraphRect Bounds;
    int Over; // dialogs still open under it, each closed with Esc after it
};

// Where the close box of a dialog on Bounds stands: (X2 - 12, Y1 + 4) to (X2 - 4, Y1 + 12).
int CloseBoxX(const TGraphRect& b) {
    return b.X2 - 8;
}
int CloseBoxY(const TGraphRect& b) {
    return b.Y1 + 8;
}

} // namespace

class MainMenuLettersInItsDialogs : public zefotest::ScreensFixture {
protected:
    void WriteFiles() override {
        ScreensFixture::WriteFiles();
        TempFolder::Write("zefo.str", TempFolder::Read(DataDir + "zefo.str"));
        TempFolder::Write("SWITCHES.INI", TempFolder::Read(DataDir + "SWITCHES.INI"));
    }
    // The defaults for a switch player on the second device line, so that the mode, the line
    // and the driver the switch set-up writes at its end can all be seen to stay.
    static void SwitchPlayer() {
        Settings = TUserSettings{};
        Settings.InputMode = 2;
        Settings.SwitchIndex = 2;
        Settings.SwitchDriver = ShortString("SJOY.DRV");
        Settings.SwitchParams = ShortString("1");
        UserName = ShortString("Anna");
    }
    void ScreensTearDown() override {
        QuitRequested = 0;
        StartRequested = 0;
        DemoMode = 0;
        TopTenFileName = ShortString();
        Settings = TUserSettings{};
        UserName = ShortString();
    }

    // The place in its dialog of the control that has the focus in the dialog on top.
    static int FocusedPlace(TDialog& menu) {
        TDialog* top = TopDialog(menu);
        int place = 0;
        for (TView* v = top->First; v != nullptr; v = v->Next, ++place)
            if (v == top->Current) return place;
        return -1;
    }
};

TEST_F(MainMenuLettersInItsDialogs, ChangeNoSettingAndMoveNoFocus) {
    // The main menu's hot letters with the key codes an X server sends with them.
    const std::pair<char, uint8_t> mainLetters[] = {{'N', 57}, {'D', 40}, {'T', 28}, {'E', 26}};
    const Road roads[] = {
        {"options", [](zefotest::InputScript& s) { s.Key(SDLK_F8); }, {25, 10, 295, 190}, 0},
        {"letter case",
         [](zefotest::InputScript& s) { s.Key(SDLK_F8).Hold(2).Alt('L', 46); },
         {20, 50, 290, 150},
         1},
        {"timing", [](zefotest::InputScript& s) { s.Alt('T', 28); }, {50, 20, 270, 180}, 0},
        {"switch set-up", [](zefotest::InputScript& s) { s.Key(SDLK_F6); }, {20, 20, 300, 180}, 0},
    };
    for (const Road& road : roads)
        for (const bool byClick : {false, true}) {
            SCOPED_TRACE(std::string(road.Dialog) + (byClick ? ", closed by a click" : ", Esc"));
            SwitchPlayer();
            const auto before = Settings.ToBytes();
            auto* menu = new TMainMenu();
            road.Open(Script);
            int focusBefore = -2, focusAfter = -3;
            TGraphRect shown{};
            Script.Hold(2).Call([&] {
                focusBefore = FocusedPlace(*menu);
                shown = TopDialog(*menu)->Bounds;
            });
            for (const auto& [letter, code] : mainLetters)
                Script.Alt(letter, code).Hold(2);
            Script.Call([&] { focusAfter = FocusedPlace(*menu); });
            if (byClick)
                Script.Click(CloseBoxX(road.Bounds), CloseBoxY(road.Bounds));
            else
                Script.Esc();
            for (int i = 0; i < road.Over; ++i)
                Script.Hold(2).Esc();
            Script.Hold(2).Key(SDLK_F10);
            EXPECT_EQ(menu->Run(), cmStart);
            delete menu;
            EXPECT_TRUE(Script.Finished());
            EXPECT_EQ(shown.X1, road.Bounds.X1);
            EXPECT_EQ(shown.Y1, road.Bounds.Y1);
            EXPECT_EQ(shown.X2, road.Bounds.X2);
            EXPECT_EQ(shown.Y2, road.Bounds.Y2);
            EXPECT_EQ(focusAfter, focusBefore);
            const auto after = Settings.ToBytes();
            for (size_t i = 0; i < after.size(); ++i)
                EXPECT_EQ(after[i], before[i]) << "byte " << i << " of the settings";
            EXPECT_EQ(UserName.Get().Str(), "Anna");
            Script.Clear();
        }
}
