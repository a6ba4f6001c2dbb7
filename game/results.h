// The results menu and the per-user results report: viewing it in the marked-up viewer,
// printing it, deleting a user's results.
//
// A report is written to the text file TempFileName (TEMP.$$$) from the user's entries in the
// log UTENTI.DAT, in a screen layout with the viewer's mark-up or in a plain print layout
// indented by five blanks, and erased after it was shown or printed. A report that cannot be
// written (a full disk, a folder at its name) is told with the reason, and the list stays
// open. A log whose reading stops at an entry it cannot read (one cut short by the end of the
// file, longer than the reader takes, or of the user's with an unknown result kind) gives every
// entry before it, and a notice says that the rest could not be read. A log with a wrong
// signature ends the program with exit code 1.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "game/users.h"
#include "toolkit/libdialog.h"

// Layouts of WriteResultsReport.
constexpr uint16_t ReportScreen = 0;
constexpr uint16_t ReportPrint = 1;

// Writes the report of UserId with Name in its title to TempFileName; true when the log holds
// at least one whole entry of that user. WriteError gets 0, or the errno value of the first
// failure to create, write or close TempFileName (the report is then incomplete). RestUnread,
// when given, tells whether the reading stopped at an entry it could not read.
bool WriteResultsReport(uint16_t userId, uint16_t mode, const ShortString& name, int& writeError,
                        bool* restUnread = nullptr);
// True when the log holds at least one whole entry of that user before any it cannot read.
bool UserHasResults(uint16_t userId);
// N as two decimal digits: "07" for 7, "10" for 10, the first two digits of larger numbers.
ShortString TwoDigits(uint16_t n);

// View, print or delete the results of a chosen user.
class TResultsMenu : public TDialog {
public:
    uint16_t UserCount = 0; // users in the register when the menu was made

    TResultsMenu();
    void HandleEvent(TEvent& e) override;
};

// Shows the focused user's report; the list stays open for further users.
class TResultsViewDialog : public TUserListDialog {
public:
    using TUserListDialog::TUserListDialog;
    void DoAction(TEvent& e) override;
};

// Prints the focused user's report after a question; a line the printer does not take asks
// whether to try it again.
class TResultsPrintDialog : public TUserListDialog {
public:
    using TUserListDialog::TUserListDialog;
    void DoAction(TEvent& e) override;
};
