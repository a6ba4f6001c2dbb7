// Standard small dialogs.
#include "toolkit/libstddlg.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "base/liberror.h"
#include "base/libfile.h"
#include "platform/libapp.h"

ShortString DataFolder;

namespace {

// Width of a text in the application font, which sizes the dialogs.
int32_t AppTextWidth(const ShortString& s) {
    Screen->SetFont(CurrentFont);
    return Screen->TextWidth(s);
}

// The design rectangle (CX, Y1)-(CX, Y2) widened by the half-width H on both sides.
TGraphRect Widened(int32_t cx, int32_t y1, int32_t y2, int32_t h) {
    TScaleGuard scaled;
    TGraphRect r;
    TView::ScaledRect(r, cx, y1, cx, y2);
    r.X1 -= h;
    r.X2 += h;
    return r;
}

int32_t HalfWidth(const ShortString& s, int32_t minimum) {
    TScaleGuard scaled;
    const int32_t h = static_cast<uint16_t>(AppTextWidth(s) / 2 + TView::ScaleX(20));
    return std::max(h, TView::ScaleX(minimum));
}

// Runs D over Owner, or alone; D is disposed in both cases.
uint16_t RunDialog(TDialog* d, TDialog* owner) {
    if (owner) return owner->ExecView(d);
    const uint16_t r = d->Run();
    delete d;
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TNameDialog

TNameDialog::TNameDialog(const ShortString& prompt, TStringVar name)
    : TDialog(Widened(160, 55, 145, HalfWidth(prompt, 100)), ofSaveUnder) {
    TScaleGuard scaled;
    TGraphRect r;
    RelRect(r, 0, 10, 0, 35);
    Insert(new TStaticText(r, prompt, ofCenterX | ofCenterY));
    RelRect(r, 50, 36, -15, 54);
    auto* field = new TEditField(r, 0, name, 20);
    RelRect(r, 15, 36, 40, 54);
    Insert(new TLabel(r, AppText(5), HotKeyFromTitle, field, ofRight | ofCenterY));
    Insert(field);
    SetCurrent(Last);
    ScaledRect(r, 120, 117, 200, 135);
    Insert(new TPushButton(r, AppText(1), kbEnter, cmClose, ofCenterX | ofCenterY));
}

void TNameDialog::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What == evCommand && e.Command == cmSelected) {
        TEvent c;
        c.What = evCommand;
        c.Command = cmClose;
        c.InfoPtr = e.InfoPtr;
        PutEvent(c);
        ClearEvent(e);
    }
}

// ---------------------------------------------------------------------------------------------
// TQuestionDialog

namespace {

// The larger button title's width plus the margin, in the application font.
int32_t ButtonWidth(const ShortString& yes, const ShortString& no) {
    TScaleGuard scaled;
    Screen->SetFont(CurrentFont);
    return static_cast<uint16_t>(std::max(HotTextWidth(yes), HotTextWidth(no)) + TView::ScaleX(20));
}

// The question's half-width. The layout needs both buttons side by side; when the text leaves
// the dialog narrower than that, it is widened to the two buttons with a gap of 5 units.
int32_t QuestionHalfWidth(const ShortString& text, const ShortString& yes, const ShortString& no) {
    const int32_t h = HalfWidth(text, 55);
    const int32_t w = ButtonWidth(yes, no);
    if (h >= w) return h;
    TScaleGuard scaled;
    return w + (3 * TView::ScaleX(5) + 1) / 2;
}

} // namespace

TQuestionDialog::TQuestionDialog(int32_t x, int32_t y, uint16_t options, const ShortString& text,
                                 const ShortString& yesTitle, const ShortString& noTitle,
                                 bool& answer)
    : TDialog(Widened(x, y - 25, y + 25, QuestionHalfWidth(text, yesTitle, noTitle)), options),
      AnswerPtr(&answer) {
    TScaleGuard scaled;
    TGraphRect r = Bounds;
    r.Y2 = (r.Y1 + r.Y2) / 2;
    Insert(new TStaticText(r, text, ofCenterX | ofCenterY));

    Screen->SetFont(Font);
    const int32_t wb =
        static_cast<uint16_t>(std::max(HotTextWidth(yesTitle), HotTextWidth(noTitle)) + ScaleX(20));
    const int32_t w = Bounds.X2 - Bounds.X1;
    const int32_t ht = Bounds.Y2 - Bounds.Y1;
    const int32_t gap = (w - 2 * wb) / 3;
    const int32_t u = ht / 10;
    uint16_t buttonOptions = ofCenterX | ofCenterY;
    if (options & FrameStyleMask) buttonOptions |= FrameStyleMask;
    r = TGraphRect{Bounds.X1 + gap, Bounds.Y1 + 5 * u, Bounds.X1 + gap + wb, Bounds.Y1 + 9 * u};
    Insert(new TPushButton(r, yesTitle, HotKeyFromTitle, cmYes, buttonOptions));
    SetCurrent(Last);
    r.X1 += wb + gap;
    r.X2 += wb + gap;
    Insert(new TPushButton(r, noTitle, HotKeyFromTitle, cmNo, buttonOptions));
}

void TQuestionDialog::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What != evCommand) return;
    if (e.Command == cmYes) {
        *AnswerPtr = true;
        EndState = cmYes;
    } else if (e.Command == cmNo) {
        *AnswerPtr = false;
        EndState = cmNo;
    }
}

TYesNoDialog::TYesNoDialog(int32_t x, int32_t y, uint16_t options, const ShortString& text,
                           bool& answer)
    : TQuestionDialog(x, y, options, text, AppText(3), AppText(4), answer) {}

// ---------------------------------------------------------------------------------------------
// TMessageDialog

namespace {

int32_t MessageHalfWidth(const ShortString& line1, const ShortString& line2,
                         const ShortString& line3) {
    return std::max({HalfWidth(line1, 60), HalfWidth(line2, 60), HalfWidth(line3, 60)});
}

} // namespace

TMessageDialog::TMessageDialog(const ShortString& line1, const ShortString& line2,
                               const ShortString& buttonTitle, const ShortString& line3)
    : TDialog(Widened(160, 65, line3.Empty() ? 135 : 150, MessageHalfWidth(line1, line2, line3)),
              FrameStyleMask | ofSaveUnder) {
    TScaleGuard scaled;
    TGraphRect r;
    ScaledRect(r, 100, 70, 220, 90);
    auto* first = new TStaticText(r, line1, ofCenterX | ofCenterY);
    first->SetColors(SchemeColor(clrSelectedText), SchemeColor(clrFace));
    Insert(first);
    ScaledRect(r, 100, 85, 220, 105);
    Insert(new TStaticText(r, line2, ofCenterX | ofCenterY));
    // A third line goes under the second; the button moves down by one line.
    const int32_t below = line3.Empty() ? 0 : 15;
    if (below) {
        ScaledRect(r, 100, 100, 220, 120);
        Insert(new TStaticText(r, line3, ofCenterX | ofCenterY));
    }
    ScaledRect(r, 120, 108 + below, 200, 126 + below);
    Insert(
        new TPushButton(r, buttonTitle, kbEnter, cmClose, FrameStyleMask | ofCenterX | ofCenterY));
    SetCurrent(Last);
}

// ---------------------------------------------------------------------------------------------
// Routines

bool AskQuit(int32_t x, int32_t y, TDialog* owner) {
    bool answer = false;
    RunDialog(new TYesNoDialog(x, y, FrameStyleMask | ofSaveUnder, AppText(2), answer), owner);
    return answer;
}

void ShowMessage(const ShortString& line1, const ShortString& line2, TDialog* owner,
                 const ShortString& line3) {
    RunDialog(new TMessageDialog(line1, line2, AppText(1), line3), owner);
}

bool CheckDataFolderWritable(TDialog* owner) {
    for (;;) {
        const ShortString name = DataFolder + "TMP.$$$";
        // The probe is created as named, without lower-casing, and never through a link.
        FILE* f = CreateOwnFile(name);
        const int r = f ? 0 : LastFileError();
        if (r == 0) {
            if (std::fclose(f) != 0) IoErrorExit(name, "close");
            if (EraseOwnFile(name) != 0) IoErrorExit(name, "erase");
            return true;
        }
        // A link of another user on the way, or at the probe's name where the folder lets only
        // its owner remove it, stays whatever the player tries: named as the other notices name
        // it, with nothing to retry.
        if (r == ForeignLinkError || !ForeignLinkOnTheWay(name).empty()) {
            ShowMessage(AppText(9), WriteFailureReason(name, ForeignLinkError), owner);
            return false;
        }
        const ShortString text = ErrorMsgs ? ErrorMsgs->Entry(r) : ShortString();
        if (text.Empty()) FatalError(static_cast<uint16_t>(r));
        bool retry = false;
        RunDialog(new TQuestionDialog(160, 100, ofSaveUnder, text, AppText(7), AppText(8), retry),
                  owner);
        if (!retry) return false;
    }
}

ShortString WriteFailureReason(const ShortString& fileName, int code) {
    if (code == EBUSY) return AppText(12);
    if ((code == EPERM || code == EACCES) && WriteFolderAllows(fileName)) return AppText(11);
    ShortString reason = ErrorMsgs ? ErrorMsgs->Entry(code) : ShortString();
    if (reason.Empty()) return AppText(9);
    if (code != ForeignLinkError) return reason;
    // The link refused, named after the text as the way from the data folder reaches it; a
    // long name keeps its start and end, so the reason stays within the widest notice.
    std::string link = ForeignLinkOnTheWay(fileName);
    if (link.empty()) link = fileName.Str();
    return NoticeLineWithName(reason + " ", link);
}

namespace {

int32_t NoticeRoom() {
    TScaleGuard scaled;
    return TView::ScaleX(NoticeTextWidth);
}

} // namespace

ShortString NoticeLineWithName(const ShortString& head, std::string name) {
    const int32_t room = NoticeRoom();
    if (AppTextWidth(head + ShortString(name)) <= room) return head + ShortString(name);
    // The start names the place (the stick, the user's folder), which a teacher needs most; the
    // end names the folder or file itself. Both stay and the middle gives way: the end is the
    // last component at first, and the start loses a letter at the cut until it is twice as
    // long as the end; then each loses in turn, so the start keeps twice the end's letters.
    const size_t sep = name.find_last_of("/\\");
    std::string start = sep == std::string::npos || sep == 0 ? name.substr(0, name.size() * 2 / 3)
                                                             : name.substr(0, sep);
    std::string end = name.substr(start.size());
    while (!start.empty() || !end.empty()) {
        const ShortString named = head + ShortString(start + "..." + end);
        if (named.Length() < ShortString::MaxLength && AppTextWidth(named) <= room) return named;
        if (start.size() >= 2 * end.size())
            start.pop_back();
        else
            end.erase(0, 1);
    }
    return head;
}

ShortString NoticeLineWithText(const ShortString& head, std::string text) {
    const int32_t room = NoticeRoom();
    for (bool cut = false; !text.empty(); cut = true) {
        const ShortString shown = head + ShortString(cut ? text + "..." : text);
        if (shown.Length() < ShortString::MaxLength && AppTextWidth(shown) <= room) return shown;
        text.pop_back();
    }
    return head;
}

void TellWriteFailure(const ShortString& line, const ShortString& fileName, int code,
                      TDialog* owner, TFailedWrite what) {
    NoteWriteFailure(fileName, code, what);
    ShowMessage(line, WriteFailureReason(fileName, code), owner);
}
