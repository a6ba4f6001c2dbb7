// Fatal errors and the exit-handler chain.
//
// There is one current exit handler; registering one remembers the handler before it, and each
// handler first makes the remembered one current again. Every end of the program (normal end,
// fatal error, window closed, an unhandled input/output error) runs the current handler.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "base/libstr.h"
#include "base/objects.h"

using ExitProc = void (*)();

// Makes P the current exit handler; returns the one that was current.
ExitProc SetExitProc(ExitProc p);
ExitProc GetExitProc();
// Runs the exit handlers, newest first, until none is left.
void RunExitChain();

// The program's message file and its "ERRORS" section.
extern TMsgFile* MsgFile;
extern TMsgSection* ErrorMsgs;

// Seeds the random generator from the clock and opens the message file and "ERRORS".
void InitErrors(const ShortString& fileName);

// The program's exit codes. A fatal error of a file operation ends with the operation's errno
// value instead (FileMissing among them). Codes above 255 reach the parent cut to 8 bits; the
// stderr line names the full code.
enum TExitCode : uint16_t {
    BadFileFormat = 1,   // a file or device that is there but cannot be used
    FileMissing = 2,     // errno ENOENT
    NotRegularFile = 21, // errno EISDIR: a folder, a FIFO or a device where a file belongs
    // The start's own (zefosync): the player's data folder could not be used, the game not
    // started. Above every errno value and below 256, so they reach the caller whole.
    PlayerFolderUnusable = 202,    // it could not be reached, made, read or locked
    PlayerFolderForeignLink = 203, // a link of another user at its name or on its way
    PlayerFolderBusy = 204,        // another start of the player held its lock past the wait
    AbstractCalled = 211,          // an operation that a type must replace was not replaced
    VideoModeFailed = 258,         // the window or its picture could not be made
    ActorImageTooLarge = 769,      // a sprite's image larger than its background buffer
    LabelMadeTwice = 1500,         // a balloon's label made while it still has one
};

// The file layer's own codes of a failed write, beside the errno values; no errno value has
// them, so no system text is ever taken for them. Each has its text in "ERRORS".
// A write refused because a symbolic link on its way belongs to another user.
inline constexpr int ForeignLinkError = 200;
// An old log of results that could not be kept under any backup name (every one taken): the
// new register that would have replaced it is not made.
inline constexpr int NoLogBackupName = 201;

// The meaning of an exit code: the program's own codes by name, the others as errno values.
const char* ExitCodeMeaning(uint16_t code);
// The meaning of a file operation's errno value: the system's own text, except for EISDIR,
// which the file layer also gives for anything else that is no regular file (a FIFO, a device),
// and for the file layer's own codes (ForeignLinkError, NoLogBackupName).
const char* FileErrorMeaning(int code);

// Each of these writes one line naming the cause, the code and its meaning to standard error,
// runs the exit chain and ends the process with the code. Nothing is shown on the screen. A file
// of the program's folder is named by the folder's own path (FileNameShown).
[[noreturn]] void FatalError(uint16_t code);
[[noreturn]] void FatalErrorMsg(const ShortString& text, uint16_t code);
[[noreturn]] void ExitWithMessage(const ShortString& text);
// A file that comes with the program (a font, a picture, the message file) cannot be used: ends
// as FatalErrorMsg, Detail after the name. When the file is one of the player's folder (a name
// without a folder: the current one) and something stands there (any code but FileMissing), the
// same line tells the remedy with the file's path: the update keeps such a file as the player's
// own change, and only deleting it brings the bundled copy back at the next start.
[[noreturn]] void FatalProgramFileError(const ShortString& name, uint16_t code,
                                        const ShortString& detail = ShortString());
// An input/output error that no operation handles: exit code 1 after the error report.
[[noreturn]] void IoErrorExit(const ShortString& fileName, const char* what);
// The normal end of the program (exit code 0), running the exit chain.
[[noreturn]] void ExitProgram(int code);

// Player's files that could not be written. Each file is noted with the code (an errno value)
// of its first failure and told in one line on standard error when the program ends, however
// often its writes failed ("was not saved", or "was not deleted" for a deletion; the name as the
// player sees the path, with "/" between folder and file); ExitProgram and the game's normal end
// write the lines. A later write of the file that succeeds takes it off the list
// (NoteWriteSaved), so the end names only the files whose last write failed. Names are compared
// without regard to ASCII letter case.
enum TFailedWrite : uint8_t { fwNotSaved, fwNotDeleted };
void NoteWriteFailure(const ShortString& fileName, int code, TFailedWrite what = fwNotSaved);
void NoteWriteSaved(const ShortString& fileName);
void ReportWriteFailures();
// The files noted so far with their codes, in the order noted; the list is emptied.
std::vector<std::pair<ShortString, int>> TakeWriteFailures();

// The last error text recorded by FatalErrorMsg.
const ShortString& LastErrorText();
