// The results menu, the results report and its printing.
#include "game/results.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <span>
#include <string>
#include <utility>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "game/libgame.h"
#include "game/mainmenu.h"
#include "game/zefodata.h"
#include "platform/libapp.h"
#include "platform/libdata.h"
#include "platform/libprint.h"
#include "toolkit/liblist.h"
#include "toolkit/libscreens.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libviewer.h"

namespace {

// The longest payload each reader takes; the report's is the largest result record and more.
constexpr uint16_t ReportPayloadLimit = 20;
constexpr uint16_t LogEntryLimit = 1024;

const char* const PrintIndent = "     ";

// "MENU" entry of the last line of a report longer than the viewer holds, before the number of
// lines it leaves out (the printing prints them all).
constexpr int32_t ReportCutNote = 108;
// "MENU" entry of the notice of a log whose reading stopped at an entry it could not read.
constexpr int32_t LogRestUnreadNote = 109;

// Where the report is shown: the design rectangle (10, 10)-(310, 190).
TGraphRect ReportViewBounds() {
    TScaleGuard scaled;
    TGraphRect r;
    TView::ScaledRect(r, 10, 10, 310, 190);
    return r;
}

[[noreturn]] void BadLogSignature() {
    FatalErrorMsg(UserFileBase + ".DAT", BadFileFormat);
}

uint8_t PayloadByte(std::span<const uint8_t> p, size_t i) {
    return i < p.size() ? p[i] : 0;
}

// The short string whose length byte stands at At, cut to Capacity and to the payload.
ShortString PayloadText(std::span<const uint8_t> p, size_t at, size_t capacity) {
    if (at >= p.size()) return ShortString();
    const size_t n = std::min({static_cast<size_t>(p[at]), capacity, p.size() - at - 1});
    return ShortString(reinterpret_cast<const char*>(p.data() + at + 1), n);
}

// The report's text file, never written through a link standing at its name. Its first
// failure (an errno value) is kept and ends the writing.
class TReportFile {
public:
    TReportFile() : File(CreateOwnFile(TempFileName)) {
        if (!File) Error = FailureCode(LastFileError());
    }
    ~TReportFile() {
        if (File) std::fclose(File);
    }
    TReportFile(const TReportFile&) = delete;
    TReportFile& operator=(const TReportFile&) = delete;

    void Line(const ShortString& indent, const ShortString& tags, const ShortString& text) {
        Put(indent.Str() + tags.Str() + text.Str() + "\n");
    }
    void EmptyLine() { Put("\n"); }
    // Closes the file: 0 when all of it was written, else the code of the first failure.
    int Close() {
        FILE* f = std::exchange(File, nullptr);
        if (f && std::fclose(f) != 0 && Error == 0) Error = FailureCode(errno);
        return Error;
    }

private:
    static int FailureCode(int code) { return code != 0 ? code : EIO; }
    void Put(const std::string& s) {
        if (!File || Error != 0) return;
        if (std::fwrite(s.data(), 1, s.size(), File) != s.size()) Error = FailureCode(errno);
    }
    FILE* File;
    int Error = 0;
};

// Reads one line of a text file: up to 255 characters are kept, the rest of a longer line is
// skipped. False when nothing was left to read.
bool ReadLine(FILE* f, ShortString& line) {
    std::string s;
    int c = std::fgetc(f);
    if (c == EOF) return false;
    while (c != EOF && c != '\n') {
        if (c != '\r' && s.size() < ShortString::MaxLength) s += static_cast<char>(c);
        c = std::fgetc(f);
    }
    line = ShortString(s);
    return true;
}

// Asks the printing's retry question over Owner.
bool AskPrintRetry(TDialog& owner) {
    bool retry = false;
    owner.ExecView(new TYesNoDialog(160, 100, 0, MenuText(110), retry));
    return retry;
}

// Sends TempFileName to the printer line by line. A line the printer does not take asks
// whether to try it again: yes writes it again, no ends the printing there. The job is printed
// when it ends, and a spooler that fails it then asks the same question. The job is named by
// the report's heading with the player's name ("Risultati di: Anna"), so that the queue and a
// printer that files jobs say whose results they are.
void PrintReportFile(TDialog& owner, const ShortString& name) {
    TPrinter printer(AppText(6) + ": " + name);
    FILE* f = OpenResolved(TempFileName, "rb");
    if (!f) IoErrorExit(TempFileName, "open");
    bool go = true;
    ShortString line;
    while (go && ReadLine(f, line)) {
        bool retry;
        do {
            retry = false;
            if (!printer.WriteLine(line)) {
                retry = AskPrintRetry(owner);
                if (!retry) go = false;
            }
        } while (retry);
    }
    const bool readFailed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || readFailed) IoErrorExit(TempFileName, "read");
    while (go && !printer.Finish())
        go = AskPrintRetry(owner);
}

} // namespace

ShortString TwoDigits(uint16_t n) {
    const ShortString digits = IntToShortStr(n).Copy(1, 2);
    return n < 10 ? ShortString("0") + digits : digits;
}

namespace {

// The texts of a report, read from the message file once for the whole report: a log of years
// of games then costs the reading of its entries, not of the message file for every line.
struct TReportTexts {
    ShortString Title = AppText(6) + ":";
    ShortString GameNames[2] = {MenuText(19 + gkBalloons), MenuText(19 + gkRange)};
    ShortString Exercise = PadRightStr(MenuText(103), 15, ' ') + ": ";
    ShortString Date = MenuText(101) + " ";
    ShortString Time = " - " + MenuText(102) + " ";
    ShortString ColumnHeader = PadRightStr(MenuText(104), 20, ' ') + MenuText(105);
    ShortString Dashes = ReplicateChar('-', 39);
    ShortString Aborted = MenuText(100);
    // The first column of a result line, by the result's kind.
    ShortString FirstColumn[rkNoShots + 1] = {ShortString(),
                                              ShortString(),
                                              ShortString(),
                                              ReplicateChar(' ', 20),
                                              PadRightStr(MenuText(106), 20, ' '),
                                              PadRightStr(MenuText(107), 20, ' ')};
};

// The name of a game start's game kind; a damaged record's kind has none.
ShortString GameKindName(const TReportTexts& text, std::span<const uint8_t> p) {
    const uint8_t gameKind = PayloadByte(p, 10);
    const bool named = gameKind == gkBalloons || gameKind == gkRange;
    return named ? text.GameNames[gameKind - gkBalloons] : ShortString();
}

// The line of a game start's date and time.
ShortString GameStartDate(const TReportTexts& text, std::span<const uint8_t> p) {
    const uint16_t year = static_cast<uint16_t>(PayloadByte(p, 13) | PayloadByte(p, 14) << 8);
    return text.Date + TwoDigits(PayloadByte(p, 11)) + "/" + TwoDigits(PayloadByte(p, 12)) + "/" +
           IntToShortStr(year) + text.Time + TwoDigits(PayloadByte(p, 15)) + ":" +
           TwoDigits(PayloadByte(p, 16));
}

} // namespace

bool WriteResultsReport(uint16_t userId, uint16_t mode, const ShortString& name, int& writeError,
                        bool* restUnread) {
    const bool print = mode == ReportPrint;
    TBufDiskStream dat(UserFileBase + ".DAT", stOpenRead, 1024);
    TLogReader log(dat);
    TReportFile out;
    const TReportTexts text;
    const ShortString indent = print ? PrintIndent : "";
    ShortString tags;
    // What the player typed (the name, the exercise, the words) is shown by the viewer exactly
    // as typed: a '<' in it must not start a tag.
    const auto typed = [print](const ShortString& s) { return print ? s : MarkupLiteral(s); };

    if (print)
        out.EmptyLine();
    else
        tags = "<C><K7>";
    out.Line(indent, tags, text.Title);
    out.Line(indent, tags, typed(name));

    if (!log.SignatureOk()) BadLogSignature();

    bool firstResult = true;
    bool found = false;
    bool unknownKind = false;
    while (log.Next(ReportPayloadLimit)) {
        if (log.Id != userId) continue;
        const std::span<const uint8_t> p = log.Payload;
        // An entry without a payload has no kind to show.
        if (p.empty()) {
            found = true;
            continue;
        }
        const uint8_t kind = p[0];
        // A kind that no result has: the log is read out of step from here on.
        if (kind > rkNoShots) {
            unknownKind = true;
            break;
        }
        found = true;
        if (!print) tags = "<S>";
        switch (kind) {
        case rkAborted:
            if (!print) tags += "<K0>";
            out.Line(indent, tags, text.Aborted);
            break;
        case rkSessionStart: {
            if (!print) tags += "<K7>";
            out.EmptyLine();
            out.Line(indent, tags, GameKindName(text, p));
            out.Line(indent, tags, text.Exercise + typed(PayloadText(p, 1, 8)));
            out.Line(indent, tags, GameStartDate(text, p));
            firstResult = true;
            break;
        }
        case rkCorrect:
        case rkWrong:
        case rkNoAnswer:
        case rkNoShots: {
            if (firstResult) {
                if (!print) tags += "<K7>";
                out.Line(indent, tags, text.ColumnHeader);
                if (!print) tags = "<S><K0>";
                out.Line(indent, tags, text.Dashes);
                firstResult = false;
            } else if (!print) {
                tags += "<K0>";
            }
            out.Line(indent, tags,
                     text.FirstColumn[kind] + typed(PayloadText(p, 1, ShortString::MaxLength)));
            break;
        }
        }
    }

    if (print) out.EmptyLine();
    writeError = out.Close();
    if (restUnread) *restUnread = unknownKind || log.StoppedShort();
    return found;
}

bool UserHasResults(uint16_t userId) {
    TBufDiskStream dat(UserFileBase + ".DAT", stOpenRead, 1024);
    TLogReader log(dat);
    if (!log.SignatureOk()) BadLogSignature();
    while (log.Next(LogEntryLimit))
        if (log.Id == userId) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// TResultsMenu

namespace {
constexpr int32_t ResultsTitles[3] = {40, 41, 42};
constexpr uint16_t ResultsCommands[3] = {cmViewResults, cmPrintResults, cmDeleteResults};
} // namespace

TResultsMenu::TResultsMenu() : TDialog(CommandMenuBounds, 0) {
    UserCount = RegisteredUserCount();
    InsertMenuButtons(*this, ResultsTitles, ResultsCommands);
}

void TResultsMenu::HandleEvent(TEvent& e) {
    TDialog::HandleEvent(e);
    if (e.What != evCommand) return;
    if (e.Command != cmViewResults && e.Command != cmPrintResults && e.Command != cmDeleteResults)
        return;
    if (UserCount == 0) {
        ShowMessage(MenuText(62), MenuText(63), this);
    } else if (e.Command == cmViewResults) {
        ExecView(new TResultsViewDialog(UserCount));
    } else if (e.Command == cmPrintResults) {
        ExecView(new TResultsPrintDialog(UserCount));
    } else {
        auto* d = new TUserDeleteDialog(UserCount);
        d->SetMode(0);
        ExecView(d);
    }
    ClearEvent(e);
}

// ---------------------------------------------------------------------------------------------
// The results list dialogs

namespace {
// Writes the report of a user; true when it is ready to be shown or printed. Otherwise Owner
// tells why not: a report that could not be written, with the reason, or a user without
// results.
bool ReportReady(uint16_t id, uint16_t mode, const ShortString& name, TDialog* owner) {
    int error = 0;
    bool restUnread = false;
    const bool found = WriteResultsReport(id, mode, name, error, &restUnread);
    if (error != 0) {
        TellWriteFailure(MenuText(114), TempFileName, error, owner);
        return false;
    }
    NoteWriteSaved(TempFileName); // written: no longer among the files not saved
    if (restUnread) ShowMessage(MenuText(62), MenuText(LogRestUnreadNote), owner);
    if (!found) ShowMessage(MenuText(62), MenuText(71), owner);
    return found;
}
} // namespace

void TResultsViewDialog::DoAction(TEvent& /*e*/) {
    if (!CheckDataFolderWritable(this)) return;
    uint16_t id = 0;
    ShortString name;
    if (!FocusedUser(id, name)) return;
    if (ReportReady(id, ReportScreen, name, this))
        ExecView(new THelpDialog(ReportViewBounds(), TempFileName, MenuText(ReportCutNote)));
    EraseFile(TempFileName);
}

void TResultsPrintDialog::DoAction(TEvent& e) {
    if (!CheckDataFolderWritable(this)) return;
    uint16_t id = 0;
    ShortString name;
    if (!FocusedUser(id, name)) return;
    ClearEvent(e);
    if (ReportReady(id, ReportPrint, name, this)) {
        bool go = false;
        ExecView(new TYesNoDialog(255, 100, 0, StripTilde(MenuText(41)) + "?", go));
        if (go) PrintReportFile(*this, name);
    }
    EraseFile(TempFileName);
}
