// The users menu and the user-list dialogs.
#include "game/users.h"

#include "base/liberror.h"
#include "game/results.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "toolkit/libbutton.h"
#include "toolkit/liblist.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"

// The register is opened again on every call, so the count matches the file as it is at that
// moment; the file object closes on return.
uint16_t RegisteredUserCount() {
    TUserFile users(UserFileBase, TUserSettings::ByteSize);
    return users.GetCount();
}

namespace {

// Clears the event and then turns it into Command, so the caller's loop receives that command in
// place of the one just handled; DoAction uses it to pass cmClose on.
void ClearToCommand(TEvent& e, uint16_t command) {
    ClearEvent(e);
    e.What = evCommand;
    e.Command = command;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The menus' buttons

const TGraphRect CommandMenuBounds{185, 78, 310, 142};

// Each button's rectangle starts one unit below the previous one's Y2 and is 14 units tall, so the
// three stack without overlap; the first one inserted becomes current.
void InsertMenuButtons(TDialog& d, const int32_t (&titles)[3], const uint16_t (&commands)[3]) {
    TGraphRect r;
    d.RelRect(r, 3, 14, -3, 28);
    TView* first = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* b = new TMenuButton(r, MenuText(titles[i]), HotKeyFromTitle, commands[i], 0);
        d.Insert(b);
        if (!first) first = b;
        r.Y1 = r.Y2 + 1;
        r.Y2 = r.Y1 + 14;
    }
    d.SetCurrent(first);
}

// ---------------------------------------------------------------------------------------------
// TUsersMenu

namespace {
constexpr int32_t UsersTitles[3] = {65, 66, 67};
constexpr uint16_t UsersCommands[3] = {cmSelectUser, cmSave, cmDeleteUser};
} // namespace

TUsersMenu::TUsersMenu() : TDialog(CommandMenuBounds, 0) {
    InsertMenuButtons(*this, UsersTitles, UsersCommands);
}

void TUsersMenu::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What != evCommand) return;
    switch (e.Command) {
    case cmSelectUser: {
        // Counted on each command, so a user saved just before is listed.
        uint16_t n = RegisteredUserCount();
        if (n == 0)
            ShowMessage(MenuText(62), MenuText(63), this);
        else
            ExecView(new TUserListDialog(n));
        ClearEvent(e);
        break;
    }
    case cmSave:
        if (CheckDataFolderWritable(this)) {
            // The name is kept without blanks at its ends; one of blanks only is no name.
            const ShortString name = TrimStr(UserName.Get());
            // UserName is overwritten with the trimmed form even when that form is empty.
            UserName = name;
            if (name.Empty()) {
                ShowMessage(MenuText(60), MenuText(70), this);
            } else {
                int r;
                {
                    // The block ends the file object before any notice appears. FindByName runs
                    // before WriteUser but its result is not checked; only WriteUser's return, 0
                    // for success, decides which notice is shown.
                    TUserFile users(UserFileBase, TUserSettings::ByteSize);
                    users.FindByName(name);
                    const auto bytes = Settings.ToBytes();
                    r = users.WriteUser(name, bytes.data());
                }
                if (r == 0)
                    ShowMessage(MenuText(69), name, this);
                else
                    TellWriteFailure(MenuText(111), UserFileBase + ".ANA", r, this);
            }
        }
        ClearEvent(e);
        break;
    case cmDeleteUser: {
        uint16_t n = RegisteredUserCount();
        if (n == 0) {
            ShowMessage(MenuText(62), MenuText(63), this);
        } else {
            // Mode 1 deletes the user as well as the results, as TUserDeleteDialog::DoAction
            // shows.
            auto* d = new TUserDeleteDialog(n);
            d->SetMode(1);
            ExecView(d);
        }
        ClearEvent(e);
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// TUserListDialog

TUserListDialog::TUserListDialog(uint16_t& count)
    : TDialog(TGraphRect{12, 10, 215, 190}, 0), CountPtr(&count) {
    // Names and Ids are filled together, so list row i belongs to the id at index i; both grow by
    // 50.
    Names = new TShortStrList(50, 50);
    Ids = new TObjCollection(50, 50);
    UserFile = std::make_unique<TUserFile>(UserFileBase, TUserSettings::ByteSize);
    UserFile->ListUsers(*Names, *Ids);
    // Focused is 1-based: 1 is the first row and 0 means no row, the case FocusedUser rejects.
    Focused = Names->Count > 0 ? 1 : 0;

    TGraphRect r;
    RelRect(r, 10, 20, -10, -30);
    ListBox = new TListBox(r, 0, &Focused, Names);
    Insert(ListBox);
    RelRect(r, 100, -24, -10, -6);
    Insert(new TPushButton(r, AppText(1), 0, cmSelected, ofCenterX | ofCenterY));
    SetCurrent(ListBox);
}

TUserListDialog::~TUserListDialog() {
    *CountPtr = static_cast<uint16_t>(Names->Count);
    UserFile.reset();
    // The list box keeps no pointer to rows that are gone.
    ListBox->List = nullptr;
    // Freed only after the list box no longer points at Names.
    delete Ids;
    delete Names;
}

void TUserListDialog::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What == evCommand && e.Command == cmSelected) {
        // The event is cleared before DoAction, which may rewrite it into another command.
        ClearEvent(e);
        DoAction(e);
    }
}

bool TUserListDialog::FocusedUser(uint16_t& id, ShortString& name) const {
    // Rejects 0 and any index past either collection (Focused 3 with 2 names gives false); the
    // lookups then convert to a 0-based index.
    if (Focused == 0 || Focused > Names->Count || Focused > Ids->Count) return false;
    id = static_cast<TWordItem*>(Ids->At(Focused - 1))->Value;
    name = Names->GetStr(static_cast<uint16_t>(Focused - 1));
    return true;
}

void TUserListDialog::DoAction(TEvent& e) {
    uint16_t id = 0;
    ShortString name;
    if (!FocusedUser(id, name)) return;
    UserName = TrimStr(name); // cut to 20 characters
    // Settings are loaded only when the name is found in the file; otherwise the current settings
    // stay.
    if (UserFile->FindByName(UserName.Get())) Settings.FromBytes(UserFile->GetData());
    ShowMessage(MenuText(68), UserName.Get(), this);
    ClearToCommand(e, cmClose);
}

// ---------------------------------------------------------------------------------------------
// TUserDeleteDialog

void TUserDeleteDialog::DoAction(TEvent& e) {
    ClearEvent(e);
    bool answer = false;
    // Mode 1 asks question 64 and mode 0 asks question 44.
    const ShortString text = MenuText(Mode == 1 ? 64 : 44);
    uint16_t id = 0;
    ShortString name;
    if (!FocusedUser(id, name)) return;
    // In results mode, a user without results gets a notice instead of the question.
    if (Mode == 0 && !UserHasResults(id)) {
        ShowMessage(MenuText(62), MenuText(71), this);
        return;
    }
    ExecView(new TYesNoDialog(240, 100, 0, text, answer));
    if (!answer || !CheckDataFolderWritable(this)) return;
    // A deletion that could not be written is told, and the list keeps the user. The results go
    // first: a deletion stopped between the two files (a failed write, a killed program) leaves
    // the user without results, never results without their user for a new user to inherit.
    bool resultsGone = false;
    const int r = UserFile->DeleteResults(id, &resultsGone);
    if (r != 0) {
        TellWriteFailure(MenuText(112), UserFileBase + ".DAT", r, this);
        return;
    }
    if (Mode == 1) {
        if (const int gone = UserFile->DeleteUser(id); gone != 0) {
            // Cut short after the results: the notice says they are gone, the user still listed.
            TellWriteFailure(MenuText(resultsGone ? 115 : 112), UserFileBase + ".ANA", gone, this);
            return;
        }
        // The same index is removed from both collections, so names and ids stay aligned; then the
        // focus is clamped and the box redrawn.
        Names->AtFree(Focused - 1);
        Ids->AtFree(Focused - 1);
        ListBox->ClampFocus();
        ListBox->DrawView();
    }
    // Only mode 1 can empty the list, since FocusedUser already needed a row; the dialog then
    // closes itself.
    if (Names->Count == 0) ClearToCommand(e, cmClose);
}
