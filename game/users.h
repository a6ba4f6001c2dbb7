// The users menu and the dialogs that list the registered users: choose a user (name and
// settings become the current ones), save the current name and settings into the register,
// delete a user with the user's results or the results alone.
#pragma once

#include <cstdint>
#include <memory>

#include "base/libstr.h"
#include "base/objects.h"
#include "game/commands.h"
#include "platform/libdata.h"
#include "toolkit/libdialog.h"

class TListBox;

// The number of users in the register (UTENTI.ANA).
uint16_t RegisteredUserCount();

// The small dialog of the users and results menus, (185, 78)-(310, 142).
extern const TGraphRect CommandMenuBounds;
// Inserts three menu buttons under one another, 14 pixels high, and makes the first current.
// Titles are "MENU" entries; each button's hot key is its title's '~' letter.
void InsertMenuButtons(TDialog& d, const int32_t (&titles)[3], const uint16_t (&commands)[3]);

// Choose, save or delete users.
class TUsersMenu : public TDialog {
public:
    TUsersMenu();
    void HandleEvent(TEvent& e) override;
};

// A list of all registered users with an OK button; Enter, a double click and OK run DoAction
// on the focused user.
class TUserListDialog : public TDialog {
public:
    uint16_t Focused = 0;         // 1-based focused row, 0 none
    uint16_t* CountPtr = nullptr; // receives the number of users left when the dialog goes
    TListBox* ListBox = nullptr;
    TShortStrList* Names = nullptr; // owned: the users' names in register order
    TObjCollection* Ids = nullptr;  // owned: TWordItem ids, parallel to Names
    std::unique_ptr<TUserFile> UserFile;

    explicit TUserListDialog(uint16_t& count);
    ~TUserListDialog() override;
    void HandleEvent(TEvent& e) override;
    // The plain list makes the focused user the current one and ends.
    virtual void DoAction(TEvent& e);

protected:
    // False when no row is focused; otherwise the id and name of the focused row.
    bool FocusedUser(uint16_t& id, ShortString& name) const;
};

// Deletes the focused user with the user's results (mode 1) or the results alone (mode 0).
class TUserDeleteDialog : public TUserListDialog {
public:
    uint8_t Mode = 1;

    using TUserListDialog::TUserListDialog;
    void SetMode(uint8_t mode) { Mode = mode; }
    void DoAction(TEvent& e) override;
};
