// The player's folder itself and its lock: a folder of another user at its name is not used; the
// player's own lock file is kept whatever its mode shows; a game open holds the folder for as
// long as it runs, so a second start ends at once, while a start still bringing the folder up to
// date is waited for; a folder left without a program file is told.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/libbundle.h"
#include "base/liberror.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t Nobody = 65534;

class PlayerFolderTest : public ::testing::Test {
protected:
    static void Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        TempFolder::Write(path, text);
    }
    static bool Root() { return ::geteuid() == 0; }
    // Opens and locks the player's folder, expecting both to succeed.
    void Lock(TPlayerFolder& folder) {
        ASSERT_EQ(OpenPlayerFolder(Player, folder), 0) << folder.Problem;
        ASSERT_EQ(LockPlayerFolder(folder, 0, [] { ADD_FAILURE() << "waited"; }), 0)
            << folder.Problem;
    }
    void TearDown() override { ::unsetenv(LockFdVariable); }

    TempFolder Tmp;
    std::string Player = Tmp.Path + "/class/anna";
};

} // namespace

// A folder of another user at the player's folder's name, in a shared folder (sticky or not),
// whatever its mode: not used, nothing made there, its owner named. The player's own folder in
// such a shared folder of another user is used.
TEST_F(PlayerFolderTest, AFolderOfAnotherUserAtItsNameIsNotUsed) {
    if (!Root()) GTEST_SKIP() << "skipped: giving a folder to another user needs root";
    for (const mode_t shared : {01777, 0777}) {
        for (const mode_t mode : {0777, 0755, 0700}) {
            SCOPED_TRACE(std::to_string(shared) + " " + std::to_string(mode));
            fs::remove_all(Tmp.Path + "/class");
            ASSERT_EQ(::mkdir((Tmp.Path + "/class").c_str(), shared), 0);
            ASSERT_EQ(::chmod((Tmp.Path + "/class").c_str(), shared), 0);
            ASSERT_EQ(::mkdir(Player.c_str(), mode), 0);
            ASSERT_EQ(::chmod(Player.c_str(), mode), 0);
            ASSERT_EQ(::chown(Player.c_str(), Nobody, Nobody), 0);
            TPlayerFolder folder;
            EXPECT_EQ(OpenPlayerFolder(Player, folder), PlayerFolderForeignLink);
            EXPECT_EQ(folder.Fd, -1);
            EXPECT_NE(
                folder.Problem.find("the player's folder " + Player + " belongs to another user, "),
                std::string::npos)
                << folder.Problem;
            EXPECT_TRUE(fs::is_empty(Player));
        }
    }
    fs::remove_all(Player);
    ASSERT_EQ(::chown((Tmp.Path + "/class").c_str(), Nobody, Nobody), 0);
    TPlayerFolder folder;
    Lock(folder);
    EXPECT_TRUE(fs::exists(Player + "/" + LockName));
}

// The player's own lock file stays, whatever its mode bits show (a stick's file system shows
// 0755, a group folder gives group bits): made 0600, its bytes and its inode kept.
TEST_F(PlayerFolderTest, ThePlayersOwnLockFileIsKept) {
    const std::string lock = Player + "/" + LockName;
    for (const mode_t mode : {0755, 0664, 0644, 0600}) {
        SCOPED_TRACE(mode);
        Put(lock, "mark");
        ASSERT_EQ(::chmod(lock.c_str(), mode), 0);
        struct stat before;
        ASSERT_EQ(::stat(lock.c_str(), &before), 0);
        {
            TPlayerFolder folder;
            Lock(folder);
        }
        struct stat after;
        ASSERT_EQ(::stat(lock.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode & 07777, 0600u);
        EXPECT_EQ(TempFolder::Read(lock), "mark");
    }
}

// A game open holds the folder: another start ends at once, saying so; the game kept the lock
// across its start and closes it at the start of any program of its own. Once the game is gone,
// a start locks the folder.
TEST_F(PlayerFolderTest, AGameOpenEndsAnotherStartAtOnce) {
    {
        TPlayerFolder game;
        Lock(game);
        ASSERT_EQ(HandLockToGame(game), 0);
        EXPECT_EQ(::fcntl(game.LockFd, F_GETFD) & FD_CLOEXEC, 0);
        ASSERT_NE(std::getenv(LockFdVariable), nullptr);
        EXPECT_EQ(std::string(std::getenv(LockFdVariable)), std::to_string(game.LockFd));
        KeepPlayerFolderLock();
        EXPECT_EQ(std::getenv(LockFdVariable), nullptr);
        EXPECT_NE(::fcntl(game.LockFd, F_GETFD) & FD_CLOEXEC, 0);

        TPlayerFolder second;
        ASSERT_EQ(OpenPlayerFolder(Player, second), 0) << second.Problem;
        EXPECT_EQ(LockPlayerFolder(second, 60, [] { ADD_FAILURE() << "waited"; }),
                  PlayerFolderBusy);
        EXPECT_EQ(second.Problem, "the game is already open for this player, in " + Player);
    }
    TPlayerFolder after;
    Lock(after);
}

// A start still bringing the folder up to date is waited for (said once); when it starts its
// game meanwhile, the waiting start ends at once; when it holds past the wait, it is said so.
TEST_F(PlayerFolderTest, AStartStillUpdatingIsWaitedFor) {
    TPlayerFolder first;
    Lock(first);
    TPlayerFolder second;
    ASSERT_EQ(OpenPlayerFolder(Player, second), 0) << second.Problem;
    int waits = 0;
    EXPECT_EQ(LockPlayerFolder(second, 1, [&] { ++waits; }), PlayerFolderBusy);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(second.Problem,
              "another start of the game has held " + Player + "/" + LockName + " for 1 second");

    TPlayerFolder third;
    ASSERT_EQ(OpenPlayerFolder(Player, third), 0) << third.Problem;
    waits = 0;
    EXPECT_EQ(LockPlayerFolder(third, 60,
                               [&] {
                                   ++waits;
                                   ASSERT_EQ(HandLockToGame(first), 0);
                               }),
              PlayerFolderBusy);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(third.Problem, "the game is already open for this player, in " + Player);
}

// Another user's lock file that the player may not remove (the player's own folder made sticky
// and read-only for the player): what stands there, whose, and what to do. Seen as a player,
// nobody, in a process of its own.
TEST_F(PlayerFolderTest, AnotherUsersLockThatStaysIsToldWithItsRemedy) {
    if (!Root()) GTEST_SKIP() << "skipped: another user's file needs root";
    const std::string lock = Player + "/" + LockName;
    Put(lock, "");
    ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
    ASSERT_EQ(::chown(lock.c_str(), Nobody - 1, Nobody - 1), 0);
    ASSERT_EQ(::chown(Player.c_str(), Nobody, Nobody), 0);
    ASSERT_EQ(::chmod(Player.c_str(), 01555), 0);
    for (const std::string& up : {Tmp.Path, Tmp.Path + "/class"})
        ASSERT_EQ(::chmod(up.c_str(), 0755), 0);
    // The death test's process makes a temporary folder of its own: its path is left out.
    const std::string expected = "the player's folder could not be locked: a file of user " +
                                 std::to_string(Nobody - 1) + " stands at /.*/class/anna/" +
                                 LockName + " \\(Permission denied\\); have " +
                                 std::to_string(Nobody - 1) + " or an administrator remove it";
    EXPECT_EXIT(
        {
            if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0) std::exit(1);
            TPlayerFolder folder;
            if (OpenPlayerFolder(Player, folder) != 0) std::exit(2);
            const int code = LockPlayerFolder(folder, 0, [] {});
            std::fprintf(stderr, "%s\n", folder.Problem.c_str());
            std::exit(code);
        },
        ::testing::ExitedWithCode(PlayerFolderUnusable), expected);
    ASSERT_EQ(::chmod(Player.c_str(), 0755), 0);
}

// After an update that failed, the first bundled file (not an exercise) missing from the folder
// is named: the game cannot run without it. Exercises the player deleted do not count.
TEST_F(PlayerFolderTest, AMissingProgramFileIsNamed) {
    const std::string data = Tmp.Path + "/data/";
    for (const char* name :
         {"ESERCIZI/ANIMALI.PAC", "ESERCIZI/INTRO1.WRD", "voice/MSG001.wav", "zefo.str"}) {
        Put(data + name, "bundled");
        Put(Player + "/" + name, "bundled");
    }
    TPlayerFolder folder;
    ASSERT_EQ(OpenPlayerFolder(Player, folder), 0) << folder.Problem;
    fs::remove(Player + "/ESERCIZI/ANIMALI.PAC");
    EXPECT_EQ(MissingProgramFile(data, folder), "");
    fs::remove(Player + "/zefo.str");
    fs::remove(Player + "/voice/MSG001.wav");
    EXPECT_EQ(MissingProgramFile(data, folder), "voice/MSG001.wav");
    fs::remove(Player + "/ESERCIZI/INTRO1.WRD");
    EXPECT_EQ(MissingProgramFile(data, folder), "ESERCIZI/INTRO1.WRD");
}

// The exercise folder linked to a stick not plugged in: the update says nothing of it (the game
// does); another bundled folder's link that leads nowhere is still said.
TEST_F(PlayerFolderTest, ADanglingExerciseFolderIsLeftToTheGame) {
    const std::string data = Tmp.Path + "/data/";
    Put(data + "ESERCIZI/ANIMALI.PAC", "words");
    Put(data + "voice/MSG001.wav", "voice");
    fs::create_directories(Player);
    fs::create_symlink(Tmp.Path + "/stick/esercizi", Player + "/ESERCIZI");
    fs::create_symlink(Tmp.Path + "/stick/voice", Player + "/voice");
    TPlayerFolder folder;
    ASSERT_EQ(OpenPlayerFolder(Player, folder), 0) << folder.Problem;
    const TBundleOutcome outcome = BringFolderUpToDate(data, folder);
    fs::current_path(Tmp.Path);
    EXPECT_EQ(outcome.Failure, 0);
    EXPECT_EQ(outcome.Lines,
              std::vector<std::string>{Player +
                                       "/voice is a link that leads to no folder; left as it is"});
    EXPECT_FALSE(fs::exists(Tmp.Path + "/stick"));
}
