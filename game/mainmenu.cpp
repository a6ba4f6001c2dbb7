// The main menu and the checks before a game.
#include "game/mainmenu.h"

#include <memory>

#include "base/libutils.h"
#include "game/exeditor.h"
#include "game/libexer.h"
#include "game/options.h"
#include "game/results.h"
#include "game/users.h"
#include "game/zefoaudio.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "platform/libswitch.h"
#include "toolkit/libcluster.h"
#include "toolkit/libedit.h"
#include "toolkit/liblist.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libswitchdlg.h"

namespace {

// The game kind whose list and exercise the menu shows: the balloon game for gkBalloons, the
// shooting range for anything else, as the game itself plays it.
uint16_t ShownKind() {
    return PlayedKind(Settings.GameKind);
}

FixedString<8>& ShownExercise() {
    return Settings.Exercise(ShownKind());
}

// The dialogs that the menu's other commands open. Each makes its dialog, or gives nullptr while
// that dialog is not part of the program; the menu then does nothing for the command.
TDialog* NewOptionsDialog() {
    return new TOptionsDialog();
}
TDialog* NewResultsMenu() {
    return new TResultsMenu();
}
TDialog* NewUsersMenu() {
    return new TUsersMenu();
}
TDialog* NewSwitchSetupDialog() {
    return new TSwitchSetupDialog(Settings.InputMode, Settings.SwitchIndex, Settings.SwitchDriver,
                                  Settings.SwitchParams, Settings.ScanTime);
}
TDialog* NewTimingDialog() {
    return new TTimingDialog();
}
TDialog* NewExercisesMenu() {
    return new TExercisesMenu();
}

// The exercise list. The file list writes its choice into a short string of its own; this list
// passes every change on to the exercise name of the shown kind in the settings at once.
struct TChoiceHolder {
    ShortString Choice;
};

// While the exercise folder's link leads nowhere the list is empty, the exercise chosen is kept
// for the folder's return, and a choice (a click on the list, Enter or an arrow key) tells that
// the folder cannot be found. Once the link's end is back, that choice reads the list again and
// goes on.
class TExerciseFileList : private TChoiceHolder, public TFileListBox {
public:
    TExerciseFileList(const TGraphRect& bounds, const ShortString& mask)
        : TChoiceHolder{ShownExercise().Get()},
          TFileListBox(bounds, ofNoExtension, &Choice, 8, mask),
          ReadWithoutFolder(!MissingExerciseFolder().Empty()) {
        KeepChoice();
    }
    void SetFocused(uint16_t n) override {
        TFileListBox::SetFocused(n);
        KeepChoice();
    }
    void SelectName(const ShortString& name) override {
        TFileListBox::SelectName(name);
        KeepChoice();
    }
    void ReadDirectory(const ShortString& mask) override {
        ReadWithoutFolder = !MissingExerciseFolder().Empty();
        TFileListBox::ReadDirectory(mask);
    }
    void HandleEvent(TEvent& e) override {
        if (ReadWithoutFolder && Chooses(e)) {
            const ShortString linkEnd = MissingExerciseFolder();
            if (!linkEnd.Empty()) {
                if (e.What == evMouse) Focus(); // the click takes the focus, as on any list
                ClearEvent(e);
                TellExerciseFolderMissing(linkEnd, dynamic_cast<TDialog*>(Owner));
                return;
            }
            ReadDirectory(Mask);
            SelectName(ShownExercise().Get());
            DrawView();
        }
        TFileListBox::HandleEvent(e);
    }

private:
    bool ReadWithoutFolder; // the list was read while the folder's link led nowhere

    void KeepChoice() {
        if (!ReadWithoutFolder) ShownExercise() = Choice;
    }
    bool Chooses(const TEvent& e) const {
        if (e.What == evMouse) return (e.Buttons & mbLeftPress) != 0;
        if (e.What != evKeyDown || !OwnerInFocusedPhase()) return false;
        return e.KeyCode == kbEnter || e.KeyCode == kbUp || e.KeyCode == kbDown;
    }
};

} // namespace

ShortString ExerciseMask(uint16_t gameKind) {
    return ShortString("ESERCIZI\\*") + ExerciseExt[PlayedKind(gameKind)];
}

ShortString MissingExerciseFolder() {
    return LinkLeadingNowhere("ESERCIZI");
}

void TellExerciseFolderMissing(const ShortString& linkEnd, TDialog* owner) {
    ShowMessage(MenuText(121), NoticeLineWithName(ShortString(), linkEnd.Str()), owner);
}

ShortString StripTilde(const ShortString& s) {
    std::string r;
    for (char c : s.Str())
        if (c != '~') r += c;
    return ShortString(r);
}

// ---------------------------------------------------------------------------------------------
// TMainMenu

TMainMenu::TMainMenu() {
    TopTenFileName = "ZEFO.HIT";
    DemoMode = 0;
    SoundOn = Settings.KeyClickOn;

    TGraphRect r;
    RelRect(r, 10, 8, 110, 26);
    auto* help = new TPushButton(r, MenuText(7), 0x3B00, cmHelp, 0);
    Insert(help);
    SetCurrent(help);

    RelRect(r, -160, 8, -30, 26);
    Insert(new TPushButton(r, MenuText(9), HotKeyFromTitle, cmDemo, ofCenterX | ofCenterY));

    RelRect(r, 45, 35, 185, 53);
    auto* name = new TEditField(r, 0, UserName, 20);
    RelRect(r, 5, 35, 35, 53);
    Insert(new TLabel(r, AppText(5), HotKeyFromTitle, name, ofCenterY | ofRight));
    Insert(name);

    RelRect(r, 10, 61, 185, 105);
    TItemRec* items = TDialog::NewItem(
        ShortString("~1~ ") + MenuText(20), HotKeyFromTitle,
        TDialog::NewItem(ShortString("~2~ ") + MenuText(21), HotKeyFromTitle, nullptr));
    Insert(new TRadioCluster(r, "", 0, &Settings.GameKind, items));

    RelRect(r, 10, 113, 90, -6);
    FileList = new TExerciseFileList(r, ExerciseMask(ShownKind()));
    Insert(FileList);

    RelRect(r, 100, 113, 185, 131);
    Insert(new TPushButton(r, MenuText(17), HotKeyFromTitle, cmTiming, ofCenterX | ofCenterY));
    RelRect(r, 100, 139, 185, 157);
    Insert(new TPushButton(r, MenuText(46), HotKeyFromTitle, cmExercises, ofCenterX | ofCenterY));

    // The right-hand column: each button 8 pixels below the one before.
    RelRect(r, -110, 35, -10, 53);
    Insert(new TPushButton(r, MenuText(8), 0x3C00, cmTopTen, 0));
    const struct {
        int32_t Text;
        uint16_t HotKey, Command;
    } column[] = {{10, 0x4000, cmSwitchSetup},
                  {11, 0x4100, cmUsers},
                  {12, 0x4200, cmOptions},
                  {13, 0x4300, cmResults}};
    for (const auto& b : column) {
        r.Y1 = r.Y2 + 8;
        r.Y2 = r.Y1 + 18;
        Insert(new TPushButton(r, MenuText(b.Text), b.HotKey, b.Command, 0));
    }

    // The start button is the last stop of Tab and is drawn last.
    MoveToEnd(StartButton);
    ListKind = Settings.GameKind;
}

void TMainMenu::HandleEvent(TEvent& e) {
    TMenuScreen::HandleEvent(e);
    if (e.What == evCommand) {
        auto run = [this](TDialog* d) {
            if (d) ExecView(d);
        };
        switch (e.Command) {
        case cmOptions:
            run(NewOptionsDialog());
            break;
        case cmResults:
            run(NewResultsMenu());
            break;
        case cmDemo:
            DemoMode = 1;
            e.Command = cmStart;
            PutEvent(e);
            ClearEvent(e);
            break;
        case cmUsers:
            run(NewUsersMenu());
            // A newly chosen user brings a name, a kind and exercises of its own.
            if (Settings.GameKind == ListKind) FileList->SelectName(ShownExercise());
            DrawView();
            break;
        case cmSwitchSetup:
            run(NewSwitchSetupDialog());
            break;
        case cmTiming:
            run(NewTimingDialog());
            break;
        case cmExercises:
            if (const ShortString linkEnd = MissingExerciseFolder(); !linkEnd.Empty())
                TellExerciseFolderMissing(linkEnd, this);
            else
                run(NewExercisesMenu());
            // Files may have been made or deleted.
            ListKind = 0;
            break;
        default:
            break;
        }
    }
    if (Settings.GameKind != ListKind) RefreshList();
}

void TMainMenu::RefreshList() {
    FileList->ReadDirectory(ExerciseMask(ShownKind()));
    FileList->SelectName(ShownExercise().Get());
    FileList->DrawView();
    ListKind = Settings.GameKind;
}

// ---------------------------------------------------------------------------------------------
// Checks before a game

namespace {

void Notice(TMainMenu& menu, int32_t line1, int32_t line2) {
    ShowMessage(MenuText(line1), MenuText(line2), &menu);
}

// The shown exercise is a plain name whose file is in the exercise folder.
bool ExerciseFileExists() {
    const ShortString name = ShownExercise().Get();
    return IsPlainExerciseName(name) && !ExerciseFilePath(name, ExerciseExt[ShownKind()]).Empty();
}

} // namespace

void CheckBeforeStart(TMainMenu& menu) {
    if (!StartRequested) return;
    Screen->ClearScreen(SchemeColor(clrDesktop));

    if (!DemoMode) {
        // The name is kept without blanks at its ends; one of blanks only is no name.
        UserName = TrimStr(UserName.Get());
        if (UserName.Length() == 0) {
            Notice(menu, 60, 70);
            StartRequested = 0;
        }
    }
    // The demonstration's exercises are in that folder too.
    if (StartRequested) {
        if (const ShortString linkEnd = MissingExerciseFolder(); !linkEnd.Empty()) {
            TellExerciseFolderMissing(linkEnd, &menu);
            StartRequested = 0;
        }
    }
    if (StartRequested && !DemoMode) {
        if (ShownExercise().Length() == 0) {
            Notice(menu, 60, 90);
            StartRequested = 0;
        } else if (!ExerciseFileExists()) {
            // The chosen file went away (or its name could never name one): the game would
            // end at its first read, so the start is refused and the choice dropped.
            Notice(menu, 60, 98);
            ShownExercise() = ShortString();
            StartRequested = 0;
        }
    }
    if (StartRequested && Settings.InputMode == 2) {
        // A trial device: one that is not there (no joystick, a serial port that cannot be
        // opened) would leave the child before a game that never answers. The demonstration
        // is played with the switch too.
        auto trial = std::make_unique<TSwitchDevice>(Settings.SwitchDriver.Get(),
                                                     Settings.SwitchParams.Get());
        if (trial->Error != 0) {
            Notice(menu, 60, 84);
            StartRequested = 0;
        }
    }

    if (StartRequested && !CheckDataFolderWritable(&menu)) StartRequested = 0;

    if (StartRequested && Settings.EffectsOn) {
        CheckEffectsDir();
        if (!Settings.EffectsOn) {
            Notice(menu, 72, 74);
        } else if (!SoundReady) {
            Notice(menu, 72, 73);
            Settings.EffectsOn = 0;
        }
    }
    if (StartRequested && Settings.VoiceOn) {
        CheckVoiceDir();
        if (!Settings.VoiceOn) {
            Notice(menu, 79, 74);
        } else if (!SoundReady) {
            Notice(menu, 79, 73);
            Settings.VoiceOn = 0;
        }
    }
    if (StartRequested && Settings.MusicOn && !MusicReady) {
        Notice(menu, 75, 73);
        Settings.MusicOn = 0;
    }
}
