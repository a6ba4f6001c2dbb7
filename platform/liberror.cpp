// Fatal errors, the exit codes' meanings and the exit-handler chain.
#include "platform/liberror.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/libfile.h"
#include "platform/librandom.h"
#include "platform/libutils.h"

TMsgFile* MsgFile = nullptr;
TMsgSection* ErrorMsgs = nullptr;

namespace {
ExitProc CurrentExit = nullptr;
ShortString ErrorText;
std::vector<std::pair<ShortString, int>> FailedWrites; // name as the program wrote it, code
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
        if (CurrentExit == p) CurrentExit = nullptr;
    }
}

// ErrorMsgs is the "ERRORS" section of MsgFile, so neither is usable before this call; the random
// generator is seeded from the clock here as well.
void InitErrors(const ShortString& fileName) {
    RandomizeFromClock();
    MsgFile = NewMsgFile(fileName);
    ErrorMsgs = MsgFile->OpenSection("ERRORS");
}

const ShortString& LastErrorText() { return ErrorText; }

// One entry per name, compared without regard to case, and the first code is kept: a failure of
// "save.dat" with code 28 and a later one of "SAVE.DAT" with code 5 leave only ("save.dat", 28).
void NoteWriteFailure(const ShortString& fileName, int code) {
    for (const auto& failed : FailedWrites)
        if (UpperStr(failed.first) == UpperStr(fileName)) return;
    FailedWrites.emplace_back(fileName, code);
}

// Every entry naming the file in any letter case is removed; an empty list returns before any
// upper-casing is done.
void NoteWriteSaved(const ShortString& fileName) {
    if (FailedWrites.empty()) return;
    const ShortString name = UpperStr(fileName);
    std::erase_if(FailedWrites, [&](const auto& failed) { return UpperStr(failed.first) == name; });
}

// The exchange leaves the list empty, so a second report prints nothing.
std::vector<std::pair<ShortString, int>> TakeWriteFailures() {
    return std::exchange(FailedWrites, {});
}

void ReportWriteFailures() {
    for (const auto& [name, code] : TakeWriteFailures())
        std::fprintf(stderr, "zefowin: %s was not saved (%s)\n", name.CStr(),
                     FileErrorMeaning(code));
}

// The exit handlers run before the report, so a handler that still saves a file removes it from
// the list through NoteWriteSaved. All streams are flushed by hand because _exit skips the stdio
// flush and atexit handlers.
void ExitProgram(int code) {
    RunExitChain();
    ReportWriteFailures();
    std::fflush(nullptr);
    _exit(code);
}

// Any code not listed here is passed on to FileErrorMeaning, which ends in strerror.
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
    default:
        return FileErrorMeaning(code);
    }
}

// The program's own file codes are checked first; any other code is read as an errno value.
const char* FileErrorMeaning(int code) {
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
    // Kept in ErrorText so that LastErrorText still gives it while the exit handlers run.
    ErrorText = FileNameShown(text);
    std::fprintf(stderr, "zefowin: fatal error in %s, exit code %u (%s)\n", ErrorText.CStr(), code,
                 ExitCodeMeaning(code));
    ExitProgram(code);
}

void FatalProgramFileError(const ShortString& name, uint16_t code, const ShortString& detail) {
    ErrorText = FileNameShown(name) + detail;
    std::string remedy;
    // The remedy is offered only for a file that exists and is named relative to the current
    // folder. For example, "Maps.DAT" with the folder /home/p becomes "delete /home/p/maps.dat",
    // or whatever case-matched name ResolvePath finds.
    if (code != FileMissing && !name.Empty() && name.Str()[0] != '/') {
        // Named as the loaders open it (lower case, resolved), from the player's folder's path.
        char cwd[4096];
        // If getcwd fails, the folder part is left out and the path is shown relative.
        const std::string folder = ::getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" : "";
        remedy = "; delete " + folder + ResolvePath(LowerStr(name).Str()) +
                 ": the next start brings the bundled copy back";
    }
    std::fprintf(stderr, "zefowin: fatal error in %s, exit code %u (%s)%s\n", ErrorText.CStr(),
                 code, ExitCodeMeaning(code), remedy.c_str());
    ExitProgram(code);
}

void ExitWithMessage(const ShortString& text) {
    ErrorText = text;
    std::fprintf(stderr, "zefowin: %s\n", text.CStr());
    // Exit code 0: leaving with a message is not counted as a failure.
    ExitProgram(0);
}

void IoErrorExit(const ShortString& fileName, const char* what) {
    std::fprintf(stderr, "zefowin: input/output error on %s (%s), exit code 1\n",
                 FileNameShown(fileName).CStr(), what);
    // The code is always 1, whatever the operation given in What.
    ExitProgram(1);
}
