// Fatal errors, the exit codes' meanings and the exit-handler chain.
#include "base/liberror.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/libfile.h"
#include "base/librandom.h"
#include "base/libutils.h"

// Null until InitErrors sets them; the section is opened from the file just made.
TMsgFile* MsgFile = nullptr;
TMsgSection* ErrorMsgs = nullptr;

namespace {
ExitProc CurrentExit = nullptr;
ShortString ErrorText;
// A file whose writes failed: the name as first noted, and the code and kind of its first failure.
struct TNotedFailure {
    ShortString Name; // as the program wrote it
    int Code;
    TFailedWrite What;
};
// In the order noted, at most one entry per name without regard to case; TakeWriteFailures and
// ReportWriteFailures each empty it.
std::vector<TNotedFailure> FailedWrites;

// A path of the program's as the player sees it: "ESERCIZI/TRE.PAC" for "ESERCIZI\TRE.PAC".
std::string PathShown(const ShortString& name) {
    std::string shown = name.Str();
    std::replace(shown.begin(), shown.end(), '\\', '/');
    return shown;
}
} // namespace

ExitProc SetExitProc(ExitProc p) {
    ExitProc old = CurrentExit;
    CurrentExit = p;
    return old;
}

ExitProc GetExitProc() { return CurrentExit; }

void RunExitChain() {
    // Each handler restores the one before it; a handler that does not is dropped so the
    // loop always ends.
    while (CurrentExit) {
        ExitProc p = CurrentExit;
        p();
        // A handler that leaves itself current ends the loop here, so the handlers registered
        // before it never run; one that makes another current passes on to that one.
        if (CurrentExit == p) CurrentExit = nullptr;
    }
}

void InitErrors(const ShortString& fileName) {
    RandomizeFromClock();
    MsgFile = NewMsgFile(fileName);
    ErrorMsgs = MsgFile->OpenSection("ERRORS");
}

const ShortString& LastErrorText() { return ErrorText; }

void NoteWriteFailure(const ShortString& fileName, int code, TFailedWrite what) {
    for (const auto& failed : FailedWrites)
        if (UpperStr(failed.Name) == UpperStr(fileName)) return;
    FailedWrites.push_back({fileName, code, what});
}

void NoteWriteSaved(const ShortString& fileName) {
    if (FailedWrites.empty()) return;
    const ShortString name = UpperStr(fileName);
    std::erase_if(FailedWrites, [&](const auto& failed) { return UpperStr(failed.Name) == name; });
}

std::vector<std::pair<ShortString, int>> TakeWriteFailures() {
    std::vector<std::pair<ShortString, int>> taken;
    // std::exchange moves the list out first, so it is empty once the loop starts and each file is
    // handed over only once.
    for (const auto& failed : std::exchange(FailedWrites, {}))
        taken.emplace_back(failed.Name, failed.Code);
    return taken;
}

void ReportWriteFailures() {
    // Emptied as it is written, so a second call writes nothing until new failures are noted; a
    // fwNotDeleted entry for ESERCIZI\TRE.PAC prints "ESERCIZI/TRE.PAC was not deleted".
    for (const auto& failed : std::exchange(FailedWrites, {}))
        std::fprintf(stderr, "zefowin: %s was not %s (%s)\n", PathShown(failed.Name).c_str(),
                     failed.What == fwNotDeleted ? "deleted" : "saved",
                     FileErrorMeaning(failed.Code));
}

void ExitProgram(int code) {
    // The handlers run before the list is written, so a file that a handler then saves with
    // ReplaceFileAtomically is no longer named.
    RunExitChain();
    ReportWriteFailures();
    // _exit flushes no stdio buffer and runs no atexit handler or static destructor, so every
    // stream, stderr's lines included, is flushed here.
    std::fflush(nullptr);
    _exit(code);
}

const char* ExitCodeMeaning(uint16_t code) {
    switch (code) {
    case BadFileFormat:
        return "unusable file or device";
    case FileMissing:
        return "file missing";
    case PlayerFolderUnusable:
        return "player's folder unusable";
    case PlayerFolderForeignLink:
        return "player's folder beyond a link of another user";
    case PlayerFolderBusy:
        return "player's folder held by another start";
    case AbstractCalled:
        return "operation not replaced";
    case VideoModeFailed:
        return "video mode failed";
    case ActorImageTooLarge:
        return "sprite image too large";
    case LabelMadeTwice:
        return "balloon label made twice";
    // Any other code is read as an errno value, NotRegularFile (21) among them:
    // ExitCodeMeaning(21) gives "not a regular file", ExitCodeMeaning(13) the system's text for
    // EACCES.
    default:
        return FileErrorMeaning(code);
    }
}

const char* FileErrorMeaning(int code) {
    // The file layer's own meanings come before strerror, which has no text of the program's for
    // 200 and 201 and would call 21 a directory.
    if (code == NotRegularFile) return "not a regular file";
    if (code == ForeignLinkError) return "a link of another user on the way";
    if (code == NoLogBackupName) return "no backup name left for the old log";
    return std::strerror(code);
}

void FatalError(uint16_t code) {
    std::fprintf(stderr, "zefowin: fatal error, exit code %u (%s)\n", code, ExitCodeMeaning(code));
    ExitProgram(code);
}

void FatalErrorMsg(const ShortString& text, uint16_t code) {
    ErrorText = FileNameShown(text);
    std::fprintf(stderr, "zefowin: fatal error in %s, exit code %u (%s)\n", ErrorText.CStr(), code,
                 ExitCodeMeaning(code));
    ExitProgram(code);
}

namespace {

// What stands at Path when it is no regular file, as the remedy names it ("a folder"); empty
// for a file (or a link to one), or when nothing is there.
std::string NonFileKind(const std::string& path) {
    struct stat st;
    // Nothing at the name (lstat fails) and a regular file both give the empty kind.
    if (::lstat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return "";
    std::string link;
    if (S_ISLNK(st.st_mode)) {
        link = "a link to ";
        // stat follows the link: a link to a regular file counts as a file, a link to a folder
        // gives "a link to a folder".
        if (::stat(path.c_str(), &st) != 0) return "a link that leads nowhere";
        if (S_ISREG(st.st_mode)) return "";
    }
    if (S_ISDIR(st.st_mode)) return link + "a folder";
    if (S_ISFIFO(st.st_mode)) return link + "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return link + "a device";
    return link + "something that is no file";
}

} // namespace

void FatalProgramFileError(const ShortString& name, uint16_t code, const ShortString& detail) {
    ErrorText = FileNameShown(name) + detail;
    std::string remedy;
    // Only a relative name, a file of the current folder, with something standing there gets a
    // remedy; a folder at the name gives "; remove PATH (a folder)".
    if (code != FileMissing && !name.Empty() && name.Str()[0] != '/') {
        // Named as the loaders open it (lower case, resolved), from the player's folder's path.
        // A folder is no file to delete (rm refuses it): what is no file is to be removed.
        char cwd[4096];
        // When getcwd fails the path is shown without the folder in front.
        const std::string folder = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "";
        const std::string path = ResolvePath(LowerStr(name).Str());
        const std::string kind = NonFileKind(path);
        remedy = (kind.empty() ? "; delete " + folder + path
                               : "; remove " + folder + path + " (" + kind + ")") +
                 ": the next start brings the bundled copy back";
    }
    std::fprintf(stderr, "zefowin: fatal error in %s, exit code %u (%s)%s\n", ErrorText.CStr(),
                 code, ExitCodeMeaning(code), remedy.c_str());
    ExitProgram(code);
}

void ExitWithMessage(const ShortString& text) {
    ErrorText = text;
    std::fprintf(stderr, "zefowin: %s\n", text.CStr());
    ExitProgram(0);
}

void IoErrorExit(const ShortString& fileName, const char* what) {
    std::fprintf(stderr, "zefowin: input/output error on %s (%s), exit code 1\n",
                 FileNameShown(fileName).CStr(), what);
    ExitProgram(1);
}
