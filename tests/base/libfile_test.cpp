// The file layer's opens: whatever stands at a name, an open never waits, and anything but a
// regular file is refused at once as a folder is; the program's own files are made anew, so no
// linked file is ever emptied; listings come in alphabetical order whatever the folder's.
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/libfile.h"
#include "base/libutils.h"
#include "base/objects.h"
#include "support/not_a_file.h"
#include "support/temp_folder.h"

using zefotest::TNotAFile;

namespace {

constexpr TNotAFile NotAFileKinds[] = {TNotAFile::Fifo, TNotAFile::Folder, TNotAFile::Device};

} // namespace

// Every way of opening a file meets a FIFO (which would wait for its other end), a folder and a
// device (here the null device behind a link) with code 21 at once, and the existence test says
// no file is there.
TEST(FileLayer, AnythingButARegularFileIsRefusedAtOnceAsAFolderIs) {
    for (const TNotAFile kind : NotAFileKinds) {
        SCOPED_TRACE(zefotest::NotAFileName(kind));
        TempFolder tmp;
        zefotest::PlantNotAFile(kind, "Entry.dat");
        zefotest::Deadline deadline;
        EXPECT_TRUE(PathExists("ENTRY.DAT"));
        EXPECT_FALSE(FileExist("ENTRY.DAT"));
        for (const char* mode : {"rb", "r+b", "wb", "ab"}) {
            EXPECT_EQ(OpenResolved("ENTRY.DAT", mode), nullptr) << mode;
            EXPECT_EQ(LastFileError(), EISDIR) << mode;
        }
        for (const uint16_t mode : {stOpenRead, stOpenWrite, stOpen, stCreate}) {
            TDiskStream s("entry.DAT", mode);
            EXPECT_EQ(s.Status, stInitError) << mode;
            EXPECT_EQ(s.ErrorInfo, 103) << mode;
            EXPECT_EQ(s.SysError, EISDIR) << mode;
            EXPECT_EQ(s.Handle, -1) << mode;
        }
        EXPECT_FALSE(std::filesystem::is_regular_file("Entry.dat")); // left where it stands
    }
}

// A regular file, also behind a link, opens as before: its reads and writes wait as usual (no
// O_NONBLOCK left on it).
TEST(FileLayer, ARegularFileOpensAsUsual) {
    TempFolder tmp;
    TempFolder::Write("Plain.txt", "abc");
    std::filesystem::create_symlink("Plain.txt", "link.txt");
    const int fd = OpenRegularFile("Plain.txt", O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);

    TDiskStream s("PLAIN.TXT", stOpen);
    EXPECT_EQ(s.Status, stOk);
    EXPECT_EQ(s.GetSize(), 3);
}

// Whatever stands at the name of one of the program's own files, the file is made anew: the
// file that a hard or a symbolic link shares stays as it was, byte for byte, and a FIFO is
// replaced instead of waited on. A folder at the name gives its code and stays.
TEST(FileLayer, OwnFilesAreMadeAnewAndNeverEmptyALinkedFile) {
    const std::string kept = "UTENTI.DAT holds 30 bytes of the header and more";
    const struct {
        const char* What;
        void (*Plant)();
    } cases[] = {
        {"a hard link", [] { std::filesystem::create_hard_link("UTENTI.DAT", "TMP.$$$"); }},
        {"a symbolic link", [] { std::filesystem::create_symlink("UTENTI.DAT", "TMP.$$$"); }},
        {"a FIFO", [] { zefotest::PlantNotAFile(TNotAFile::Fifo, "TMP.$$$"); }},
        {"an old copy", [] { TempFolder::Write("TMP.$$$", "an old probe"); }},
        {"nothing", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder tmp;
        TempFolder::Write("UTENTI.DAT", kept);
        c.Plant();
        zefotest::Deadline deadline;
        FILE* f = CreateOwnFile("TMP.$$$");
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::fputs("new", f), 1);
        EXPECT_EQ(std::fclose(f), 0);
        EXPECT_EQ(TempFolder::Read("UTENTI.DAT"), kept);
        EXPECT_EQ(std::filesystem::hard_link_count("UTENTI.DAT"), 1u);
        EXPECT_EQ(std::filesystem::symlink_status("TMP.$$$").type(),
                  std::filesystem::file_type::regular);
        EXPECT_EQ(TempFolder::Read("TMP.$$$"), "new");
    }

    TempFolder tmp;
    std::filesystem::create_directory("TMP.$$$");
    EXPECT_EQ(CreateOwnFile("TMP.$$$"), nullptr);
    EXPECT_EQ(LastFileError(), EISDIR);
    EXPECT_TRUE(std::filesystem::is_directory("TMP.$$$"));
}

// A file written anew (replaced whole, or made anew over the old one) keeps the old file's
// permission bits and group: a teacher's private (600) or class-shared (640, 660) file stays so.
// A new file gets the usual bits, 0666 less the umask.
TEST(FileLayer, AFileWrittenAnewKeepsTheBitsAndGroupOfTheOldOne) {
    const struct {
        const char* What;
        int (*Write)(const ShortString& name);
    } writes[] = {
        {"replaced", [](const ShortString& name) { return ReplaceFileAtomically(name, "new", 3); }},
        {"made anew",
         [](const ShortString& name) {
             FILE* f = CreateOwnFile(name);
             if (!f) return LastFileError();
             std::fputs("new", f);
             return std::fclose(f);
         }},
    };
    // As root the group may be any; otherwise it stays the player's own.
    const gid_t group = ::geteuid() == 0 ? 4242 : ::getegid();
    for (const auto& w : writes) {
        for (const mode_t mode : {0600, 0640, 0660, 0604}) {
            SCOPED_TRACE(std::string(w.What) + " " + std::to_string(mode));
            TempFolder tmp;
            TempFolder::Write("ZEFO.HIT", "old");
            ASSERT_EQ(::chmod("ZEFO.HIT", mode), 0);
            ASSERT_EQ(::chown("ZEFO.HIT", static_cast<uid_t>(-1), group), 0);
            ASSERT_EQ(w.Write("zefo.hit"), 0);
            struct stat st {};
            ASSERT_EQ(::stat("ZEFO.HIT", &st), 0);
            EXPECT_EQ(TempFolder::Read("ZEFO.HIT"), "new");
            EXPECT_EQ(st.st_mode & 07777, mode);
            EXPECT_EQ(st.st_gid, group);
        }
        for (const mode_t mask : {022, 002, 077}) {
            SCOPED_TRACE(std::string(w.What) + " new, umask " + std::to_string(mask));
            TempFolder tmp;
            const mode_t old = ::umask(mask);
            const int r = w.Write("ZEFO.HIT");
            ::umask(old);
            ASSERT_EQ(r, 0);
            struct stat st {};
            ASSERT_EQ(::stat("ZEFO.HIT", &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        }
    }
}

// Files made in an order that is not the alphabet's come back sorted without regard to letter
// case; names that differ only in case keep one fixed order, capitals first.
TEST(FileLayer, ListingsAreAlphabeticalWithoutRegardToCase) {
    TempFolder tmp;
    std::filesystem::create_directory("Esercizi");
    for (const char* name : {"GLI.PAC", "cibo.pac", "ZOO.pac", "animali.PAC", "Doppie.PAC",
                             "casa.PAC", "Bosco.pac", "CASA.pac", "nota.txt"})
        TempFolder::Write(std::string("Esercizi/") + name, "x");
    EXPECT_EQ(ListFiles("ESERCIZI", "*.pac"),
              (std::vector<std::string>{"animali.PAC", "Bosco.pac", "CASA.pac", "casa.PAC",
                                        "cibo.pac", "Doppie.PAC", "GLI.PAC", "ZOO.pac"}));
    // A new file takes its place in the alphabet, not the place the folder gives it.
    TempFolder::Write("Esercizi/ACQUA.PAC", "x");
    EXPECT_EQ(ListFiles("ESERCIZI", "*.pac").front(), "ACQUA.PAC");
}

// Writes through symbolic links: the program's own links are followed to their end, a chain,
// relative ones and folders' too, and a replacement renames its new copy over that end, so the
// links stay; a link of another user anywhere on the way, a folder's too, stops every write (an
// append, a creation and a removal too) with its own code, while reads still go through; a loop
// of links ends with ELOOP.
TEST(FileLayer, WritesFollowOnlyTheProgramsOwnLinks) {
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> links; // name, what it leads to
        const char* foreign;                                    // a link given to another user
        const char* file;                                       // as the program names it
        int expected;                                           // of every write
        const char* reached;                                    // the file written, if any
    } cases[] = {
        {"a relative link",
         {{"data/MENU.CFG", "../kept/menu"}},
         nullptr,
         "data\\menu.cfg",
         0,
         "kept/menu"},
        {"a chain of links",
         {{"data/MENU.CFG", "../kept/link"}, {"kept/link", "menu"}},
         nullptr,
         "data\\menu.cfg",
         0,
         "kept/menu"},
        {"a link to no file yet",
         {{"data/MENU.CFG", "../kept/new"}},
         nullptr,
         "data\\menu.cfg",
         0,
         "kept/new"},
        {"a folder's link",
         {{"data/ESERCIZI", "../kept"}},
         nullptr,
         "data\\esercizi\\MENU",
         0,
         "kept/menu"},
        {"another user's link",
         {{"data/MENU.CFG", "../kept/menu"}},
         "data/MENU.CFG",
         "data\\menu.cfg",
         ForeignLinkError,
         nullptr},
        {"another user's link further on",
         {{"data/MENU.CFG", "../kept/link"}, {"kept/link", "menu"}},
         "kept/link",
         "data\\menu.cfg",
         ForeignLinkError,
         nullptr},
        {"another user's folder link",
         {{"data/ESERCIZI", "../kept"}},
         "data/ESERCIZI",
         "data\\esercizi\\MENU",
         ForeignLinkError,
         nullptr},
        {"another user's folder link where the own link leads",
         {{"data/MENU.CFG", "../shared/menu"}, {"shared", "kept"}},
         "shared",
         "data\\menu.cfg",
         ForeignLinkError,
         nullptr},
        {"a loop",
         {{"data/MENU.CFG", "../kept/link"}, {"kept/link", "../data/MENU.CFG"}},
         nullptr,
         "data\\menu.cfg",
         ELOOP,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foreign && ::geteuid() != 0) continue; // giving a link away needs root
        TempFolder tmp;
        fs::create_directories("data");
        fs::create_directories("kept");
        TempFolder::Write("kept/menu", "old");
        for (const auto& [name, to] : c.links)
            fs::create_symlink(to, name);
        if (c.foreign) {
            ASSERT_EQ(::lchown(c.foreign, 65534, 65534), 0);
        }

        EXPECT_EQ(ReplaceFileAtomically(c.file, "new", 3), c.expected);
        FILE* f = OpenResolved(c.file, "ab");
        EXPECT_EQ(f ? 0 : LastFileError(), c.expected);
        if (f) {
            EXPECT_EQ(std::fputs("+", f), 1);
            EXPECT_EQ(std::fclose(f), 0);
        }
        for (const auto& [name, to] : c.links) {
            EXPECT_TRUE(fs::is_symlink(name)) << name;
            EXPECT_EQ(fs::read_symlink(name), to) << name;
        }
        if (c.reached) {
            EXPECT_EQ(TempFolder::Read(c.reached), "new+");
        } else {
            EXPECT_EQ(TempFolder::Read("kept/menu"), "old");
        }
        if (c.expected == ForeignLinkError) {
            FILE* in = OpenResolved(c.file, "rb");
            EXPECT_NE(in, nullptr);
            if (in) std::fclose(in);
            EXPECT_EQ(ForeignLinkOnTheWay(c.file), c.foreign);
            // Through another user's folder link nothing is made or removed either.
            if (std::string(c.foreign).find("ESERCIZI") != std::string::npos) {
                EXPECT_EQ(CreateOwnFile("data\\ESERCIZI\\NEW"), nullptr);
                EXPECT_EQ(LastFileError(), ForeignLinkError);
                EXPECT_EQ(EraseOwnFile("data\\ESERCIZI\\MENU"), ForeignLinkError);
                EXPECT_EQ(fs::directory_iterator("kept")->path(), "kept/menu");
            }
        } else {
            EXPECT_EQ(ForeignLinkOnTheWay(c.file), "");
        }
        std::vector<std::string> left;
        for (const auto& e : fs::recursive_directory_iterator("."))
            if (e.path().filename().string().find(TempMark) != std::string::npos)
                left.push_back(e.path());
        EXPECT_EQ(left, std::vector<std::string>{});
    }
}

// The end of one of the program's own links that is there but is no regular file (a FIFO, a
// folder, a device) is refused by a replacement as by an open, with code 21, and stays what it
// was: a save never puts a plain file in the place of a device.
TEST(FileLayer, ALinksEndThatIsNoRegularFileIsNeverReplaced) {
    namespace fs = std::filesystem;
    for (const TNotAFile kind : NotAFileKinds) {
        SCOPED_TRACE(zefotest::NotAFileName(kind));
        TempFolder tmp;
        fs::create_directories("data");
        fs::create_directories("kept");
        if (kind == TNotAFile::Device) {
            // A device of the test's own, never the system's: a null device made here.
            if (::geteuid() != 0) continue;
            ASSERT_EQ(::mknod("kept/end", S_IFCHR | 0666, makedev(1, 3)), 0);
        } else {
            zefotest::PlantNotAFile(kind, "kept/end");
        }
        fs::create_symlink("../kept/end", "data/ZEFO.HIT");
        const auto type = fs::symlink_status("kept/end").type();
        zefotest::Deadline deadline;
        EXPECT_EQ(ReplaceFileAtomically("data\\zefo.hit", "new", 3), EISDIR);
        for (const char* mode : {"wb", "ab", "r+b"}) {
            EXPECT_EQ(OpenResolved("data\\zefo.hit", mode), nullptr) << mode;
            EXPECT_EQ(LastFileError(), EISDIR) << mode;
        }
        EXPECT_EQ(fs::symlink_status("kept/end").type(), type);
        EXPECT_TRUE(fs::is_symlink("data/ZEFO.HIT"));
        EXPECT_EQ(std::distance(fs::directory_iterator("kept"), {}), 1);
    }
}

// Another user who can write in the data folder exchanges the player's own link with a link of
// theirs (renameat2 with RENAME_EXCHANGE, over and over) while the player's file is rewritten and
// appended to, a few hundred times: the file's own link and a folder's. Each write reaches the
// file the player's link leads to or is refused; the player's private file, where the other link
// leads, is never written.
TEST(FileLayer, ALinkSwappedWhileTheProgramWritesNeverLeadsItElsewhere) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: giving a link to another user needs root";
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        const char* link;    // the player's link in the data folder
        const char* ownTo;   // where it leads
        const char* otherTo; // where the other user's link leads
        const char* file;    // the file written, as the program names it
    } cases[] = {
        {"the file's link", "data/ZEFO.HIT", "../kept/ZEFO.HIT", "../private/hit",
         "data\\ZEFO.HIT"},
        {"a folder link", "data/ESERCIZI", "../kept", "../private", "data\\ESERCIZI\\hit"},
    };
    const std::string secret = "the player's private file";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        for (const char* folder : {"data", "kept", "private"})
            fs::create_directory(folder);
        TempFolder::Write("private/hit", secret);
        const auto inode = [] {
            struct stat st {};
            return ::stat("private/hit", &st) == 0 ? st.st_ino : 0;
        };
        ino_t before = inode();
        fs::create_symlink(c.ownTo, c.link);
        fs::create_symlink(c.otherTo, "data/other");
        ASSERT_EQ(::lchown("data/other", 65534, 65534), 0);

        std::atomic<bool> stop = false;
        std::thread swapper([&] {
            while (!stop)
                ::renameat2(AT_FDCWD, c.link, AT_FDCWD, "data/other", RENAME_EXCHANGE);
        });
        int hits = 0;
        for (int i = 0; i < 400; ++i) {
            int r = 0;
            if (i % 2 == 0) {
                r = ReplaceFileAtomically(c.file, "new", 3);
            } else if (FILE* f = OpenResolved(c.file, "ab")) {
                std::fputs("+", f);
                std::fclose(f);
            } else {
                r = LastFileError();
            }
            if (r != ForeignLinkError) {
                EXPECT_EQ(r, 0) << "write " << i;
            }
            if (TempFolder::Read("private/hit") != secret || inode() != before) {
                ++hits;
                TempFolder::Write("private/hit", secret);
                before = inode();
            }
        }
        stop = true;
        swapper.join();
        EXPECT_EQ(hits, 0) << "of 400 writes reached the private file";
    }
}
