// Fatal errors: the exit codes, the stderr line with the code's meaning, and the exit-handler
// chain that runs before the process ends.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "base/objects.h"
#include "support/temp_folder.h"

namespace {
std::string ExitTrace;
ExitProc Previous1 = nullptr, Previous2 = nullptr;
void First() {
    SetExitProc(Previous1);
    ExitTrace += "1";
    fprintf(stderr, " then=%s", ExitTrace.c_str());
}
void Second() {
    SetExitProc(Previous2);
    ExitTrace += "2";
    fprintf(stderr, "trace=%s", ExitTrace.c_str());
}
} // namespace

TEST(FatalErrors, ExitCodesAndTheHandlerChainNewestFirst) {
    auto withChain = [](auto end) {
        Previous1 = SetExitProc(First);
        Previous2 = SetExitProc(Second);
        end();
    };
    EXPECT_EXIT(withChain([] { FatalErrorMsg("ROM8.fon", 2); }), ::testing::ExitedWithCode(2),
                "ROM8.fon");
    EXPECT_EXIT(withChain([] { FatalError(258); }), ::testing::ExitedWithCode(258 & 0xFF), "258");
    EXPECT_EXIT(withChain([] { Abstract(); }), ::testing::ExitedWithCode(211), "");
    EXPECT_EXIT(withChain([] { IoErrorExit("MENU.CFG", "short"); }), ::testing::ExitedWithCode(1),
                "MENU.CFG");
    // The audio-style handler registered last runs first, then the one before it.
    EXPECT_EXIT(withChain([] { FatalError(1); }), ::testing::ExitedWithCode(1), "trace=2 then=21");
}

TEST(FatalErrors, TheStderrLineGivesEachCodeItsMeaning) {
    struct Case {
        uint16_t Code;
        std::string Meaning;
    };
    const Case cases[] = {
        {BadFileFormat, "unusable file or device"},
        {FileMissing, "file missing"},
        {AbstractCalled, "operation not replaced"},
        {VideoModeFailed, "video mode failed"},
        {ActorImageTooLarge, "sprite image too large"},
        {LabelMadeTwice, "balloon label made twice"},
        {28, std::strerror(28)}, // a file operation's errno value
        // EISDIR: a folder, and also a FIFO or a device that the file layer refused
        {NotRegularFile, "not a regular file"},
        // the file layer's own code: a write refused at a link of another user
        {ForeignLinkError, "a link of another user on the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Code);
        const std::string line =
            "exit code " + std::to_string(c.Code) + " \\(" + c.Meaning + "\\)\n";
        EXPECT_EXIT(FatalError(c.Code), ::testing::ExitedWithCode(c.Code & 0xFF),
                    "^zefowin: fatal error, " + line + "$");
        EXPECT_EXIT(FatalErrorMsg("ROM8.fon", c.Code), ::testing::ExitedWithCode(c.Code & 0xFF),
                    "^zefowin: fatal error in ROM8\\.fon, " + line + "$");
    }
}

// The program's folder is opened once and its files named through the open folder: the stderr
// line names them by the folder's own path, where a teacher can look for them.
TEST(FatalErrors, AFileOfTheProgramsFolderIsNamedByTheFoldersPath) {
    ShortString dir;
    GetProgramDir(dir);
    ASSERT_EQ(dir.Str().rfind("/proc/self/fd/", 0), 0u) << dir.Str();
    const std::string shown = ProgramFolderPath() + "TITOLO.SHD";
    EXPECT_EXIT(FatalErrorMsg(dir + "TITOLO.SHD", 2), ::testing::ExitedWithCode(2),
                "^zefowin: fatal error in " + shown + ", exit code 2 \\(file missing\\)\n$");
    EXPECT_EXIT(IoErrorExit(dir + "menu.txt", "read"), ::testing::ExitedWithCode(1),
                "^zefowin: input/output error on " + ProgramFolderPath() + "menu.txt \\(read\\)");
}

// A file that comes with the program and is there but unusable (cut by a disk fault, a folder in
// its place) stays in the player's folder as the player's own change: its line tells to delete
// it, by its path, since the next start then brings the bundled copy back. A file that is
// missing comes back by itself, and one of the program's folder is not the player's.
TEST(FatalErrors, AnUnusableFileOfThePlayersFolderIsToldWithItsRemedy) {
    // Each death test runs in a temporary folder of its own: the path is that folder's.
    TempFolder tmp;
    TempFolder::Write("comic.fon", "cut");
    std::filesystem::create_directory("narrow.fon");
    ASSERT_EQ(::mkfifo("rom8.fon", 0600), 0);
    std::filesystem::create_symlink("/dev/null", "zefo.str");
    ShortString dir;
    GetProgramDir(dir);
    const std::string remedy =
        "; delete /tmp/zefo-test-[^/]+/comic\\.fon: the next start brings the bundled copy back\n$";
    const struct {
        ShortString Name;
        uint16_t Code;
        ShortString Detail;
        std::string Line;
    } cases[] = {
        {"COMIC.fon", BadFileFormat, "",
         "COMIC\\.fon, exit code 1 \\(unusable file or device\\)" + remedy},
        {"COMIC.fon", NotRegularFile, "",
         "COMIC\\.fon, exit code 21 \\(not a regular file\\)" + remedy},
        {"comic.fon", BadFileFormat, " (no text for entry 6 of section PROJECT)",
         "comic\\.fon \\(no text for entry 6 of section PROJECT\\), exit code 1 "
         "\\(unusable file or device\\)" +
             remedy},
        {"COMIC.fon", FileMissing, "", "COMIC\\.fon, exit code 2 \\(file missing\\)\n$"},
        // What is no file is to be removed (rm refuses a folder), named with what it is.
        {"NARROW.fon", NotRegularFile, "",
         "NARROW\\.fon, exit code 21 \\(not a regular file\\); remove "
         "/tmp/zefo-test-[^/]+/narrow\\.fon \\(a folder\\): the next start brings the bundled "
         "copy back\n$"},
        {"ROM8.fon", NotRegularFile, "",
         "ROM8\\.fon, exit code 21 \\(not a regular file\\); remove "
         "/tmp/zefo-test-[^/]+/rom8\\.fon \\(a FIFO\\): the next start brings the bundled "
         "copy back\n$"},
        {"ZEFO.STR", NotRegularFile, "",
         "ZEFO\\.STR, exit code 21 \\(not a regular file\\); remove "
         "/tmp/zefo-test-[^/]+/zefo\\.str \\(a link to a device\\): the next start brings the "
         "bundled copy back\n$"},
        {dir + "bold.fon", BadFileFormat, "",
         ProgramFolderPath() + "bold\\.fon, exit code 1 \\(unusable file or device\\)\n$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name.Str() + " " + std::to_string(c.Code));
        EXPECT_EXIT(FatalProgramFileError(c.Name, c.Code, c.Detail),
                    ::testing::ExitedWithCode(c.Code), "^zefowin: fatal error in " + c.Line);
    }
}

// Files that could not be written or deleted are named once each when the program ends, after
// the fatal error's own line, however often their writes failed.
TEST(FatalErrors, EveryFileThatWasNotSavedIsNamedOnceAtTheEnd) {
    auto end = [](auto how) {
        NoteWriteFailure("UTENTI.ANA", ENOSPC);
        NoteWriteFailure("MENU.CFG", EROFS);
        NoteWriteFailure("utenti.ana", EIO); // the same file: its first failure counts
        NoteWriteFailure("ZEFO.HIT", EISDIR);
        // A deletion that failed, named by the path as the player sees it.
        NoteWriteFailure("ESERCIZI\\TRE.PAC", EPERM, fwNotDeleted);
        NoteWriteFailure("ESERCIZI\\DUE.PIA", ENOSPC);
        how();
    };
    const char* lines = "zefowin: UTENTI.ANA was not saved \\(No space left on device\\)\n"
                        "zefowin: MENU.CFG was not saved \\(Read-only file system\\)\n"
                        "zefowin: ZEFO.HIT was not saved \\(not a regular file\\)\n"
                        "zefowin: ESERCIZI/TRE.PAC was not deleted \\(Operation not permitted\\)\n"
                        "zefowin: ESERCIZI/DUE.PIA was not saved \\(No space left on device\\)\n$";
    EXPECT_EXIT(end([] { ExitProgram(0); }), ::testing::ExitedWithCode(0),
                std::string("^") + lines);
    EXPECT_EXIT(end([] { FatalErrorMsg("ZEFO.SHD", 1); }), ::testing::ExitedWithCode(1),
                std::string("^zefowin: fatal error in ZEFO.SHD[^\n]*\n") + lines);
    // Told once: the list is empty after it was written.
    EXPECT_EXIT(end([] {
                    ReportWriteFailures();
                    ExitProgram(0);
                }),
                ::testing::ExitedWithCode(0), std::string("^") + lines);
}

// A file written again after its write failed is no longer named, unless a later write fails
// once more: the end names only the files whose last write failed.
TEST(FatalErrors, AFileSavedAfterItsFailureIsNotNamed) {
    (void)TakeWriteFailures();
    NoteWriteFailure("UTENTI.DAT", ENOSPC);
    NoteWriteFailure("MENU.CFG", EROFS);
    NoteWriteSaved("utenti.dat"); // the same file in another case
    NoteWriteSaved("ZEFO.HIT");   // never failed: nothing to take off
    using Noted = std::vector<std::pair<ShortString, int>>;
    EXPECT_EQ(TakeWriteFailures(), (Noted{{"MENU.CFG", EROFS}}));
    NoteWriteFailure("UTENTI.DAT", ENOSPC);
    NoteWriteSaved("UTENTI.DAT");
    NoteWriteFailure("UTENTI.DAT", EIO);
    EXPECT_EQ(TakeWriteFailures(), (Noted{{"UTENTI.DAT", EIO}}));
}
