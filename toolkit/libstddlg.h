// The standard small dialogs: name input, yes/no questions, the two-line message box, and the
// routines that run them: the quit question, notices and the data folder's writability probe.
#pragma once

#include <cstdint>
#include <string>

#include "base/liberror.h"
#include "toolkit/libdialog.h"
#include "toolkit/libedit.h"

// The data folder, ending with its separator; empty means the current folder.
extern ShortString DataFolder;

// Asks for a name of up to 20 characters; the field writes the caller's variable as it changes.
class TNameDialog : public TDialog {
public:
    TNameDialog(const ShortString& prompt, TStringVar name);
    // Enter in the field (cmSelected) closes the dialog like the button.
    void HandleEvent(TEvent& e) override;
};

// One line of text over two buttons; the answer goes into the caller's Boolean, which keeps
// its value when the dialog is closed with Esc or the close box.
class TQuestionDialog : public TDialog {
public:
    bool* AnswerPtr = nullptr;

    // X, Y: the centre in design coordinates.
    TQuestionDialog(int32_t x, int32_t y, uint16_t options, const ShortString& text,
                    const ShortString& yesTitle, const ShortString& noTitle, bool& answer);
    void HandleEvent(TEvent& e) override;
};

class TYesNoDialog : public TQuestionDialog {
public:
    TYesNoDialog(int32_t x, int32_t y, uint16_t options, const ShortString& text, bool& answer);
};

// Two lines of text, or three when Line3 is given, and one button.
class TMessageDialog : public TDialog {
public:
    TMessageDialog(const ShortString& line1, const ShortString& line2,
                   const ShortString& buttonTitle, const ShortString& line3 = ShortString());
};

// Each routine runs its dialog over Owner with ExecView, or alone with Run when Owner is
// nullptr, and disposes it.
bool AskQuit(int32_t x, int32_t y, TDialog* owner);
void ShowMessage(const ShortString& line1, const ShortString& line2, TDialog* owner,
                 const ShortString& line3 = ShortString());
// True when a file can be created in DataFolder; while it cannot, shows the error's text
// with a retry question. An error without a text ends the program with its code. The probe
// file is never opened through a symbolic link. A link of another user that stops the probe
// (on the way, or at the probe's name in a folder that lets only its owner remove it) is named
// in a notice as a failed write names it, without a retry, and the answer is false.
bool CheckDataFolderWritable(TDialog* owner);
// Tells the player that FileName could not be written or deleted (Code, an errno value): a
// notice of Line over the reason (WriteFailureReason), and the file is noted for the line on
// standard error at the end of the program, as not saved or not deleted (What).
void TellWriteFailure(const ShortString& line, const ShortString& fileName, int code,
                      TDialog* owner, TFailedWrite what = fwNotSaved);
// The reason line of that notice: the "ERRORS" text of the code ("APP" entry 9 when there is
// none); for a link of another user on the way (ForeignLinkError) the text is followed by the
// link's name, its start and end kept when the whole would be wider than NoticeTextWidth. The
// file's own refusal is told as the file's, not the folder's: a file in use by the system
// (EBUSY, a mount at its name) by "APP" entry 12, and EPERM or EACCES where the folder lets
// names be made and removed (a file made immutable) by "APP" entry 11; only a folder that
// refuses gets the folder's text.
ShortString WriteFailureReason(const ShortString& fileName, int code);
// Head followed by Name (a path), whose middle gives way to "..." while the whole is wider than
// NoticeTextWidth, so the line fits a notice and still shows where the path starts (the
// stick's or the folder's name) and the file or folder it ends with.
ShortString NoticeLineWithName(const ShortString& head, std::string name);
// Head followed by Text, whose end gives way to "..." while the whole is wider than
// NoticeTextWidth.
ShortString NoticeLineWithText(const ShortString& head, std::string text);
// The widest line of a notice, in design units (the screen less the notice's margins).
inline constexpr int32_t NoticeTextWidth = 278;
