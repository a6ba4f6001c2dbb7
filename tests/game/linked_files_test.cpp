// Data files kept elsewhere through a symbolic link (a teacher's backed-up folder): every write of
// the game reaches the file the link leads to and the link stays; a link another user owns is
// followed by no write at all.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/libfile.h"
#include "game/results.h"
#include "game/zefodata.h"
#include "platform/libdata.h"
#include "support/users_fixture.h"
#include "toolkit/libtopten.h"

using zefotest::Result;
using zefotest::UsersFixture;
namespace fs = std::filesystem;

namespace {

// A folder outside the data folder, removed at the end.
struct KeptFolder {
    std::string Path;
    KeptFolder() {
        char pattern[] = "/tmp/zefo-kept-XXXXXX";
        Path = mkdtemp(pattern);
    }
    ~KeptFolder() {
        std::error_code ec;
        fs::remove_all(Path, ec);
    }
};

ino_t Inode(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Files of the program's own temporary form left anywhere under Folder.
int Temporaries(const std::string& folder) {
    int n = 0;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.path().filename().string().find(TempMark) != std::string::npos) ++n;
    return n;
}

} // namespace

class LinkedFiles : public UsersFixture {
protected:
    void SetUp() override {
        UsersFixture::SetUp();
        TUserSettings s;
        s.ScanTime = 30;
        const auto bytes = s.ToBytes();
        for (const char* name : {"Anna", "Luca"}) {
            TUserFile users(UserFileBase, TUserSettings::ByteSize);
            users.FindByName(name);
            users.WriteUser(name, bytes.data());
        }
        WriteLog({{1, Result(2, "a")}, {2, Result(2, "l")}});
        UserName = ShortString("Anna");
        ASSERT_EQ(WriteCfg("MENU.CFG"), 0);
        { TTopTenView top("ZEFO.HIT"); }
        fs::create_directory("ESERCIZI");
        TempFolder::Write("ESERCIZI/ANIMALI.PAC", "cane\r\ngatto\r\ntopo\r\nmucca\r\n");
        for (const char* file : Files)
            Originals.push_back(TempFolder::Read(file));
    }

    static constexpr const char* Files[] = {"utenti.ana", "utenti.dat", "MENU.CFG", "zefo.hit",
                                            "ESERCIZI/ANIMALI.PAC"};
    std::vector<std::string> Originals;

    // Every data file back as it was after SetUp, a plain file again.
    void Restore() {
        for (size_t i = 0; i < std::size(Files); ++i) {
            fs::remove(Files[i]);
            TempFolder::Write(Files[i], Originals[i]);
        }
    }

    struct Write {
        const char* file; // the data file, kept elsewhere through a link
        const char* what; // the write
        bool replaced;    // written whole (a new copy renamed over it), else in place
        std::function<int()> run;
    };
    static std::vector<Write> Writes() {
        const auto bytes = TUserSettings().ToBytes();
        return {
            {"utenti.dat", "results deleted", true,
             [] { return TUserFile(UserFileBase, TUserSettings::ByteSize).DeleteResults(2); }},
            {"utenti.dat", "a result appended", false,
             [] {
                 TUserFile users(UserFileBase, TUserSettings::ByteSize);
                 users.FindByName("Anna");
                 const uint8_t entry[] = {2, 1, 'x'};
                 return users.AppendResult(entry, sizeof entry);
             }},
            {"utenti.ana", "a user deleted", true,
             [] { return TUserFile(UserFileBase, TUserSettings::ByteSize).DeleteUser(2); }},
            {"utenti.ana", "a user saved", false,
             [bytes] {
                 TUserFile users(UserFileBase, TUserSettings::ByteSize);
                 users.FindByName("Anna");
                 return users.WriteUser("Anna", bytes.data());
             }},
            {"MENU.CFG", "the settings saved", true,
             [] {
                 UserName = ShortString("Luca");
                 return WriteCfg("MENU.CFG");
             }},
            {"zefo.hit", "the top ten saved", true,
             [] {
                 TTopTenView top("ZEFO.HIT");
                 top.Entries[0].Score = 4321;
                 return top.Save();
             }},
            {"ESERCIZI/ANIMALI.PAC", "an exercise saved", true,
             [] {
                 const std::string text = "cane\r\ngatto\r\ntopo\r\ncavallo\r\n";
                 return ReplaceFileAtomically("ESERCIZI\\ANIMALI.PAC", text.data(), text.size());
             }},
        };
    }

    // Moves File to the kept folder and leaves a relative link to it in its place.
    static std::string KeepElsewhere(const std::string& file, const std::string& kept) {
        const fs::path link = fs::absolute(file);
        const fs::path target = fs::path(kept) / link.filename();
        fs::rename(link, target);
        fs::create_symlink(fs::relative(target, link.parent_path()), link);
        return target.string();
    }
};

// The teacher's own link: the link stays where it was, leading to the same file, and that file
// holds what was written; no temporary file is left on either side.
TEST_F(LinkedFiles, EveryWriteThroughTheTeachersLinkReachesTheFileItLeadsTo) {
    for (const auto& w : Writes()) {
        SCOPED_TRACE(std::string(w.file) + ": " + w.what);
        Restore();
        KeptFolder kept;
        const std::string target = KeepElsewhere(w.file, kept.Path);
        const fs::path link = fs::read_symlink(w.file);
        const std::string before = TempFolder::Read(target);
        const ino_t inode = Inode(target);

        EXPECT_EQ(w.run(), 0);
        ASSERT_TRUE(fs::is_symlink(w.file));
        EXPECT_EQ(fs::read_symlink(w.file), link);
        EXPECT_NE(TempFolder::Read(target), before);
        EXPECT_EQ(Inode(target) != inode, w.replaced);
        EXPECT_EQ(Temporaries("."), 0);
        EXPECT_EQ(Temporaries(kept.Path), 0);
    }
}

// Every save keeps the bits and group that the teacher gave the file (private 600, shared with
// the class group 640 or 660), whether the file is in the data folder or at the end of the
// teacher's own link.
TEST_F(LinkedFiles, EverySaveKeepsTheFilesPermissionBitsAndGroup) {
    const gid_t group = ::geteuid() == 0 ? 4242 : ::getegid();
    for (const bool linked : {false, true})
        for (const mode_t mode : {0600, 0640, 0660}) {
            for (const auto& w : Writes()) {
                SCOPED_TRACE(std::string(w.file) + ": " + w.what + (linked ? ", linked " : " ") +
                             std::to_string(mode));
                Restore();
                KeptFolder kept;
                const std::string file = linked ? KeepElsewhere(w.file, kept.Path) : w.file;
                ASSERT_EQ(::chmod(file.c_str(), mode), 0);
                ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), group), 0);

                EXPECT_EQ(w.run(), 0);
                struct stat st {};
                ASSERT_EQ(::stat(file.c_str(), &st), 0);
                EXPECT_EQ(st.st_mode & 07777, mode);
                EXPECT_EQ(st.st_gid, group);
                EXPECT_EQ(fs::is_symlink(w.file), linked);
            }
        }
}

// A link that another user owns (here: the link's owner is not the program's user, as a link
// planted in a shared class folder) is followed by no write, an append included: each write
// is refused with the code of a link of another user, and the link and the file it leads to stay
// as they were.
TEST_F(LinkedFiles, NoWriteFollowsALinkOfAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: giving a link to another user needs root";
    for (const auto& w : Writes()) {
        SCOPED_TRACE(std::string(w.file) + ": " + w.what);
        Restore();
        KeptFolder kept;
        const std::string target = KeepElsewhere(w.file, kept.Path);
        ASSERT_EQ(::lchown(w.file, 65534, 65534), 0);
        const fs::path link = fs::read_symlink(w.file);
        const std::string before = TempFolder::Read(target);
        const ino_t inode = Inode(target);

        EXPECT_EQ(w.run(), ForeignLinkError);
        ASSERT_TRUE(fs::is_symlink(w.file));
        EXPECT_EQ(fs::read_symlink(w.file), link);
        EXPECT_EQ(TempFolder::Read(target), before);
        EXPECT_EQ(Inode(target), inode);
        EXPECT_EQ(Temporaries("."), 0);
        EXPECT_EQ(Temporaries(kept.Path), 0);
    }
}
