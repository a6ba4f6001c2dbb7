// The file layer (one file whatever its letter case, masks, safe replacement), the file
// helpers and the configuration reader.
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "base/libdos.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "support/small_disk.h"
#include "support/temp_folder.h"

TEST(FileLayer, OneFileWhateverItsLetterCase) {
    TempFolder tmp;
    std::filesystem::create_directory("Esercizi");
    TempFolder::Write("Esercizi/Animali.PAC", "x");
    // Existence test, open, rename and erase agree on the one file.
    EXPECT_TRUE(FileExist("ESERCIZI\\ANIMALI.PAC"));
    EXPECT_TRUE(PathExists("esercizi"));
    EXPECT_FALSE(FileExist("ESERCIZI"));
    FILE* f = OpenResolved("esercizi\\animali.pac", "rb");
    ASSERT_NE(f, nullptr);
    fclose(f);
    RenameOwnFile("ESERCIZI\\ANIMALI.PAC", "ESERCIZI\\COLORI.PAC");
    EXPECT_TRUE(std::filesystem::exists("Esercizi/COLORI.PAC"));
    EXPECT_FALSE(FileExist("esercizi\\animali.pac"));
    EraseFile("esercizi\\colori.pac");
    EXPECT_FALSE(std::filesystem::exists("Esercizi/COLORI.PAC"));
    // A file that does not exist yet is created under the name as built, in the folder found.
    EXPECT_EQ(ResolvePath("ESERCIZI\\NUOVO.PIA"), "Esercizi/NUOVO.PIA");
    EXPECT_EQ(OpenResolved("MISSING.TXT", "rb"), nullptr);
    EXPECT_EQ(LastFileError(), 2);
}

// Erasing, renaming and making a folder go the way every write goes: through the program's own
// link to the folder it leads to, and never through a link of another user (a folder link
// planted in a shared class folder), which leaves everything where it was.
TEST(FileLayer, EraseRenameAndNewFolderFollowOnlyTheProgramsOwnLinks) {
    namespace fs = std::filesystem;
    const struct {
        const char* What;
        int (*Run)();
        const char* Gone; // what the write takes away, "" for nothing
        const char* Made; // what it makes
    } writes[] = {
        {"erase",
         [] {
             EraseFile("ESERCIZI\\ANIMALI.PAC");
             return 0;
         },
         "kept/ANIMALI.PAC", ""},
        {"rename", [] { return RenameOwnFile("ESERCIZI\\ANIMALI.PAC", "ESERCIZI\\COLORI.PAC"); },
         "kept/ANIMALI.PAC", "kept/COLORI.PAC"},
        {"new folder", [] { return MakeFolder("ESERCIZI\\NUOVA"); }, "", "kept/NUOVA"},
    };
    for (const bool foreign : {false, true}) {
        if (foreign && ::geteuid() != 0) continue; // giving a link away needs root
        for (const auto& w : writes) {
            SCOPED_TRACE(std::string(w.What) + (foreign ? ", another user's link" : ", own link"));
            TempFolder tmp;
            fs::create_directory("kept");
            TempFolder::Write("kept/ANIMALI.PAC", "cane\r\n");
            fs::create_directory_symlink("kept", "ESERCIZI");
            if (foreign) {
                ASSERT_EQ(::lchown("ESERCIZI", 65534, 65534), 0);
            }
            const int r = w.Run();
            if (foreign) {
                if (std::string(w.What) != "erase") {
                    EXPECT_EQ(r, ForeignLinkError);
                }
                EXPECT_TRUE(fs::exists("kept/ANIMALI.PAC"));
                EXPECT_FALSE(fs::exists("kept/NUOVA"));
                EXPECT_FALSE(fs::exists("kept/COLORI.PAC"));
            } else {
                EXPECT_EQ(r, 0);
                if (*w.Gone) {
                    EXPECT_FALSE(fs::exists(w.Gone));
                }
                if (*w.Made) {
                    EXPECT_TRUE(fs::exists(w.Made));
                }
            }
            EXPECT_TRUE(fs::is_symlink("ESERCIZI"));
        }
    }
}

TEST(FileLayer, ListsRegularFilesMatchingAMaskInAnyCase) {
    TempFolder tmp;
    std::filesystem::create_directories("ESERCIZI/Sub.PAC");
    for (const char* n : {"ESERCIZI/a.PAC", "ESERCIZI/B.pac", "ESERCIZI/c.PIA", "ESERCIZI/d.pacx"})
        TempFolder::Write(n, "");
    auto names = ListFiles("esercizi", "*.PAC");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"B.pac", "a.PAC"}));
    EXPECT_TRUE(MatchMask("INTRO1.WRD", "intro?.wrd"));
    EXPECT_FALSE(MatchMask("INTRO12.WRD", "intro?.wrd"));
}

TEST(FileLayer, ReplacingAFileLeavesNoTemporaryBehind) {
    TempFolder tmp;
    TempFolder::Write("menu.cfg", "old");
    EXPECT_EQ(ReplaceFileAtomically("MENU.CFG", "new!", 4), 0);
    EXPECT_EQ(TempFolder::Read("menu.cfg"), "new!");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
    // A folder that cannot be written reports the error and keeps nothing half-written.
    EXPECT_NE(ReplaceFileAtomically("nofolder/x.cfg", "a", 1), 0);
}

// Links planted in the data folder, pointing at a file outside it, at the names the program
// writes before a rename (the temporary file of a replacement) or writes and erases (the probe):
// the file outside stays as it was, and the writes still succeed.
TEST(FileLayer, WritesNeverFollowALinkPlantedInTheFolder) {
    TempFolder tmp;
    namespace fs = std::filesystem;
    fs::create_directories("data");
    fs::create_directories("outside");
    TempFolder::Write("outside/kept", "keep me");
    fs::create_symlink("../outside/kept", "data/.MENU.CFG.zefo-tmp");
    fs::create_symlink("../outside/kept", "data/TMP.$$$");

    EXPECT_EQ(ReplaceFileAtomically("data/MENU.CFG", "new!", 4), 0);
    EXPECT_EQ(ReplaceFileAtomically("data/MENU.CFG", "newer", 5), 0);
    EXPECT_EQ(TempFolder::Read("outside/kept"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("data/MENU.CFG")));
    EXPECT_EQ(TempFolder::Read("data/MENU.CFG"), "newer");
    EXPECT_EQ(std::distance(fs::directory_iterator("data"), {}), 3); // no temporary file left

    FILE* f = CreateOwnFile("data/TMP.$$$");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fputs("probe", f), 1);
    EXPECT_EQ(std::fclose(f), 0);
    EXPECT_EQ(TempFolder::Read("outside/kept"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status("data/TMP.$$$")));
    EXPECT_EQ(TempFolder::Read("data/TMP.$$$"), "probe");
}

// A full disk and a read-only one: the replacement reports the system's code, the old file
// stays whole and no temporary file is left behind.
TEST(FileLayer, AFailedReplacementKeepsTheOldFile) {
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    TempFolder::Write("MENU.CFG", "old");
    const std::string big(8192, 'n');
    disk.Fill();
    EXPECT_EQ(ReplaceFileAtomically("MENU.CFG", big.data(), big.size()), ENOSPC);
    EXPECT_EQ(TempFolder::Read("MENU.CFG"), "old");
    disk.Free();
    disk.SetReadOnly(true);
    EXPECT_EQ(ReplaceFileAtomically("MENU.CFG", "new", 3), EROFS);
    EXPECT_EQ(TempFolder::Read("MENU.CFG"), "old");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 1);
}

// Each open of the file layer leaves its outcome as the pending code that DosResult reads and
// clears: the error code of a failure, 0 after a success (so a code nobody read never makes a
// later good open look failed); failed reads and replacements leave theirs too.
TEST(FileLayer, EveryOpenLeavesItsOutcomeForDosResult) {
    TempFolder tmp;
    TempFolder::Write("here.txt", "a\r\nb\r\n");
    std::filesystem::create_directory("folder");
    DosResult();
    EXPECT_EQ(OpenResolved("missing.txt", "rb"), nullptr);
    EXPECT_EQ(DosResult(), ENOENT);
    EXPECT_EQ(DosResult(), 0);
    EXPECT_EQ(OpenResolved("folder", "wb"), nullptr);
    EXPECT_EQ(DosResult(), EISDIR);

    EXPECT_EQ(OpenResolved("missing.txt", "rb"), nullptr); // left unread
    FILE* f = OpenResolved("HERE.TXT", "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(DosResult(), 0);
    std::fclose(f);

    // A folder is refused at the open, as every other entry that is no regular file.
    EXPECT_EQ(OpenResolved("folder", "rb"), nullptr);
    EXPECT_EQ(DosResult(), EISDIR);
    // A read that fails leaves its code too.
    f = std::fopen("folder", "rb");
    ASSERT_NE(f, nullptr);
    DosResult();
    std::string line;
    bool atEnd = false;
    EXPECT_FALSE(ReadTextLine(f, line, atEnd));
    EXPECT_EQ(DosResult(), EISDIR);
    std::fclose(f);

    EXPECT_EQ(ReplaceFileAtomically("nofolder/x.cfg", "a", 1), ENOENT);
    EXPECT_EQ(DosResult(), ENOENT);

    // The ini reader takes the open's code from DosResult: a stale code does not spoil it.
    TempFolder::Write("config.ini", "[GLOBAL]\r\nAUDIO=1\r\n");
    SetDosError(5);
    ShortString v;
    EXPECT_EQ(ReadIniValue("config.ini", "GLOBAL", "AUDIO", v, 255), 1);
    EXPECT_EQ(v, ShortString("1"));
    EXPECT_EQ(DosResult(), 0);
}

TEST(FileHelpers, PathExistsAndProgramDir) {
    TempFolder tmp;
    TempFolder::Write("ESERCIZI", "plain file named like the folder");
    EXPECT_TRUE(PathExists("ESERCIZI"));
    ShortString dir;
    GetProgramDir(dir);
    ASSERT_FALSE(dir.Empty());
    EXPECT_EQ(dir.Str().back(), '/');
    EXPECT_TRUE(std::filesystem::is_directory(dir.Str()));
    // The name reaches the folder of the program's own file, whose path is given whole.
    const std::string path = ProgramFolderPath();
    EXPECT_EQ(path, std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/");
    EXPECT_TRUE(std::filesystem::equivalent(dir.Str(), path));
}

// Only a link whose end is not there (a folder on a memory stick not plugged in) gives where it
// leads; the name is found in any letter case, as every name of the program.
TEST(FileHelpers, LinkLeadingNowhereGivesWhereItLeads) {
    TempFolder tmp;
    std::filesystem::create_directory("cartella");
    std::filesystem::create_directory_symlink("cartella", "presente");
    std::filesystem::create_directory_symlink("/media/chiavetta/esercizi", "esercizi");
    std::filesystem::create_symlink("giro", "giro"); // a link to itself leads nowhere either
    const struct {
        const char* Name;
        const char* LinkEnd;
    } cases[] = {{"nulla", ""},
                 {"cartella", ""},
                 {"presente", ""},
                 {"ESERCIZI", "/media/chiavetta/esercizi"},
                 {"giro", "giro"}};
    for (const auto& c : cases)
        EXPECT_EQ(LinkLeadingNowhere(c.Name), ShortString(c.LinkEnd)) << c.Name;
    EXPECT_FALSE(std::filesystem::exists("/media/chiavetta/esercizi"));
}

// Messages name a file of the program's folder by the folder's path, not by the open folder
// through which the program reaches it; other names stay as they are.
TEST(FileHelpers, FileNameShownNamesTheProgramsFolderByItsPath) {
    ShortString dir;
    GetProgramDir(dir);
    const std::string path = ProgramFolderPath();
    ASSERT_LT(path.size(), 200u) << "the build folder's path is too long for this test";
    EXPECT_EQ(FileNameShown(dir + "TITOLO.SHD"), ShortString(path + "TITOLO.SHD"));
    EXPECT_EQ(FileNameShown(dir + ""), ShortString(path));
    for (const char* kept : {"UTENTI.DAT", "/proc/self/fd/9999/menu.txt", "ESERCIZI\\CIBO.PAC"})
        EXPECT_EQ(FileNameShown(kept), ShortString(kept));
    // Too long for one line: the end, which names the file, is kept. The name fills what the
    // open folder's name leaves, so the folder's own, longer path makes it too long.
    ASSERT_GT(path.size(), dir.Length()) << "the build folder's path is too short for this test";
    const std::string name(ShortString::MaxLength - dir.Length(), 'x');
    const ShortString shown = FileNameShown(dir + ShortString(name));
    EXPECT_EQ(shown.Length(), ShortString::MaxLength);
    EXPECT_EQ(shown.Str(), "..." + (path + name).substr(path.size() + name.size() - 252));
}

class IniReader : public ::testing::Test {
protected:
    TempFolder Tmp;
    int Read(const char* section, const char* key, ShortString& value) {
        return ReadIniValue("config.ini", section, key, value, 255);
    }
};

TEST_F(IniReader, Cases) {
    TempFolder::Write("config.ini", "top=1\r\n[global]\r\nfullscreen=0\r\nFULLSCREEN=1\r\n"
                                    "AUDIO = 1\r\nNATIVE=1 \r\n\r\nno key line\r\n"
                                    "[OTHER] \r\nJOYSTICK=5\r\n[GLOBAL]\r\nSTRETCH=1\r\n");
    struct Case {
        const char *section, *key;
        int result;
        const char* value;
    } cases[] = {
        {"GLOBAL", "FULLSCREEN", 1, "0"}, // small letters match, the first key wins
        {"GLOBAL", "AUDIO", 0, ""},       // blanks around "=" do not match
        {"GLOBAL", "NATIVE", 1, "1 "},    // the blank after the value is kept
        {"GLOBAL", "JOYSTICK", 1, "5"},   // "[OTHER] " is no header: still inside GLOBAL
        {"GLOBAL", "STRETCH", 0, ""},     // a second section of the same name is not searched
        {"", "top", 1, "1"},              // keys above the first header need an empty section
        {"MISSING", "top", 0, ""},
    };
    for (const auto& c : cases) {
        ShortString v;
        EXPECT_EQ(Read(c.section, c.key, v), c.result) << c.key;
        EXPECT_EQ(v, ShortString(c.value)) << c.key;
    }
    ShortString v = "kept";
    EXPECT_EQ(ReadIniValue("config.ini", "GLOBAL", "FULLSCREEN", v, 0), 1);
    EXPECT_EQ(v, ShortString(""));
}

TEST_F(IniReader, MissingAndUnreadableFilesGiveTheDefault) {
    ShortString v;
    EXPECT_EQ(Read("GLOBAL", "AUDIO", v), 0);
    GetIniString("config.ini", "GLOBAL", "AUDIO", "1", v);
    EXPECT_EQ(v, ShortString("1"));
    std::filesystem::create_directory("config.ini"); // exists but cannot be read as a file
    EXPECT_EQ(Read("GLOBAL", "AUDIO", v), -1);
    GetIniString("config.ini", "GLOBAL", "AUDIO", "def", v);
    EXPECT_EQ(v, ShortString("def"));
}
