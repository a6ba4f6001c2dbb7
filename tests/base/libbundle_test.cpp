// The player's folder brought up to date from the bundled data: what a pull brings arrives, what
// the player changed or deleted stays so, writes go only through the player's own links (a
// folder's too) and keep a file's mode, and what killed games and updates left is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/libbundle.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A checkout's data/ and a player's folder beside it, in a temporary folder.
class BundleTest : public ::testing::Test {
protected:
    void Bundle(const std::string& name, const std::string& text) { Put(Data + name, text); }
    static void Put(const std::string& path, const std::string& text) {
        fs::create_directories(fs::path(path).parent_path());
        TempFolder::Write(path, text);
    }
    static std::string Read(const std::string& path) { return TempFolder::Read(path); }
    // Finds (or makes) the player's folder, brings it up to date from Bundle and comes back to
    // the temporary folder.
    TBundleOutcome Sync(const std::string& bundle = "") {
        TPlayerFolder folder;
        TBundleOutcome outcome;
        if (OpenPlayerFolder(Player, folder) != 0) {
            ADD_FAILURE() << folder.Problem;
            return outcome;
        }
        outcome = BringFolderUpToDate(bundle.empty() ? Data : bundle, folder);
        fs::current_path(Tmp.Path);
        return outcome;
    }
    // Syncs and expects no line and no failure.
    void SyncQuietly() {
        const TBundleOutcome outcome = Sync();
        EXPECT_EQ(outcome.Failure, 0);
        EXPECT_EQ(outcome.Lines, std::vector<std::string>{});
    }
    static void MakeOld(const std::string& path) {
        const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
    }
    static bool Gone(const std::string& path) { return !fs::exists(fs::symlink_status(path)); }
    static bool Root() { return ::geteuid() == 0; }

    TempFolder Tmp;
    std::string Data = Tmp.Path + "/data/";
    std::string Player = Tmp.Path + "/player/";
};

// A bundle of a voice, two exercises, a configuration, a font and demonstration words.
class PulledBundleTest : public BundleTest {
protected:
    void SetUp() override {
        Bundle("voice/MSG001.wav", "voice1");
        Bundle("ESERCIZI/ANIMALI.PAC", "words1");
        Bundle("ESERCIZI/CIBO.PAC", "words1");
        Bundle("config.ini", "cfg1");
        Bundle("bold.fon", "font1");
        Bundle("ESERCIZI/INTRO1.WRD", "demo1");
        fs::create_directories(Player);
        SyncQuietly();
    }
};

} // namespace

// The first start copies the whole bundle and records every file as the folder's record has
// always held it: forty hex digits of its SHA-1, one blank, its name.
TEST_F(BundleTest, FirstStartCopiesTheBundleAndRecordsEveryFile) {
    Bundle("abc.txt", "abc");
    Bundle("ESERCIZI/ANIMALI.PAC", "words");
    Bundle(".hidden", "");
    fs::create_directories(Player);
    SyncQuietly();
    EXPECT_EQ(Read(Player + "abc.txt"), "abc");
    EXPECT_EQ(Read(Player + "ESERCIZI/ANIMALI.PAC"), "words");
    EXPECT_TRUE(fs::is_regular_file(Player + ".hidden"));
    std::string record = Read(Player + ".bundled");
    EXPECT_NE(record.find("a9993e364706816aba3e25717850c26c9cd0d89d abc.txt\n"), std::string::npos)
        << record;
    EXPECT_NE(record.find("da39a3ee5e6b4b0d3255bfef95601890afd80709 .hidden\n"), std::string::npos)
        << record;
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 3);
    EXPECT_EQ(FileSha1(Data + "ESERCIZI/ANIMALI.PAC").size(), 40u);
}

// After the player plays, edits and deletes, a pull brings what the player left alone and keeps
// what the player changed: the player's own files untouched, an edited bundled file kept, a
// deleted exercise kept deleted, a deleted program file brought back, a new file brought.
TEST_F(PulledBundleTest, APullBringsWhatThePlayerLeftAloneAndKeepsWhatThePlayerChanged) {
    Put(Player + "MENU.CFG", "settings");
    Put(Player + "ESERCIZI/MIO.PAC", "mine");
    Put(Player + "ESERCIZI/ANIMALI.PAC", "edited");
    fs::remove(Player + "ESERCIZI/CIBO.PAC");
    fs::remove(Player + "bold.fon");
    fs::remove(Player + "ESERCIZI/INTRO1.WRD");
    SyncQuietly();
    EXPECT_TRUE(Gone(Player + "ESERCIZI/CIBO.PAC")) << "a deleted exercise came back";

    Bundle("voice/MSG001.wav", "voice2");
    Bundle("ESERCIZI/ANIMALI.PAC", "words2");
    Bundle("ESERCIZI/CIBO.PAC", "words2");
    Bundle("ESERCIZI/NUOVO.pia", "new");
    Bundle("voice/MSG002.wav", "new");
    SyncQuietly();
    const struct {
        const char* name;
        const char* text; // nullptr: not there
    } expected[] = {
        {"voice/MSG001.wav", "voice2"},   {"voice/MSG002.wav", "new"},
        {"ESERCIZI/NUOVO.pia", "new"},    {"MENU.CFG", "settings"},
        {"ESERCIZI/MIO.PAC", "mine"},     {"ESERCIZI/ANIMALI.PAC", "edited"},
        {"ESERCIZI/CIBO.PAC", nullptr},   {"bold.fon", "font1"},
        {"ESERCIZI/INTRO1.WRD", "demo1"}, {"config.ini", "cfg1"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.name);
        if (e.text)
            EXPECT_EQ(Read(Player + e.name), e.text);
        else
            EXPECT_TRUE(Gone(Player + e.name));
    }

    // A deleted exercise copied back is kept up to date again, and so is an edit undone.
    fs::copy_file(Data + "ESERCIZI/CIBO.PAC", Player + "ESERCIZI/CIBO.PAC");
    Put(Player + "ESERCIZI/ANIMALI.PAC", "words2");
    SyncQuietly();
    Bundle("ESERCIZI/CIBO.PAC", "words3");
    Bundle("ESERCIZI/ANIMALI.PAC", "words3");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "ESERCIZI/CIBO.PAC"), "words3");
    EXPECT_EQ(Read(Player + "ESERCIZI/ANIMALI.PAC"), "words3");
}

// A folder made by the earlier start script keeps working: its record, as that script wrote it,
// tells a teacher's change from a file left alone.
TEST_F(BundleTest, TheRecordOfEarlierStartsKeepsATeachersChange) {
    Bundle("ESERCIZI/ANIMALI.PAC", "words2");
    Bundle("config.ini", "cfg2");
    Put(Player + "ESERCIZI/ANIMALI.PAC", "teacher's words");
    Put(Player + "config.ini", "abc");
    Put(Player + ".bundled", "a9993e364706816aba3e25717850c26c9cd0d89d ESERCIZI/ANIMALI.PAC\n"
                             "a9993e364706816aba3e25717850c26c9cd0d89d config.ini\n");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "ESERCIZI/ANIMALI.PAC"), "teacher's words");
    EXPECT_EQ(Read(Player + "config.ini"), "cfg2");
    EXPECT_NE(Read(Player + ".bundled").find(FileSha1(Data + "config.ini") + " config.ini\n"),
              std::string::npos);
}

// A record in any order counts, and of two lines of a name the last: each file below was left
// alone by the player (its last line says so), so it takes the bundled version.
TEST_F(BundleTest, ARecordInAnyOrderCountsTheLastLineOfAName) {
    const std::string abc = "a9993e364706816aba3e25717850c26c9cd0d89d"; // the SHA-1 of "abc"
    for (const char* name : {"bold.fon", "config.ini", "zefo.str"}) {
        Bundle(name, "new");
        Put(Player + name, "abc");
    }
    Put(Player + ".bundled", "0000000000000000000000000000000000000000 config.ini\n" + abc +
                                 " zefo.str\n" + abc + " config.ini\n" + abc + " bold.fon\n");
    SyncQuietly();
    for (const char* name : {"bold.fon", "config.ini", "zefo.str"})
        EXPECT_EQ(Read(Player + name), "new") << name;
}

// A start with nothing to bring writes nothing: no file, not the record.
TEST_F(PulledBundleTest, AStartWithNothingToBringWritesNothing) {
    MakeOld(Player + ".bundled");
    MakeOld(Player + "config.ini");
    const struct stat before = [&] {
        struct stat st;
        ::stat((Player + ".bundled").c_str(), &st);
        return st;
    }();
    SyncQuietly();
    struct stat after;
    ASSERT_EQ(::stat((Player + ".bundled").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
    ASSERT_EQ(::stat((Player + "config.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

// A folder where a bundled file belongs is left alone, said in one line; the rest is brought.
TEST_F(PulledBundleTest, AFolderInAFilesPlaceIsLeftAloneInOneLine) {
    fs::remove(Player + "ESERCIZI/ANIMALI.PAC");
    fs::create_directories(Player + "ESERCIZI/ANIMALI.PAC/inside");
    Bundle("voice/MSG001.wav", "voice3");
    const TBundleOutcome outcome = Sync();
    EXPECT_EQ(outcome.Failure, 0);
    EXPECT_EQ(outcome.Lines, std::vector<std::string>{
                                 Player + "ESERCIZI/ANIMALI.PAC is a folder, not the bundled file; "
                                          "left as it is"});
    EXPECT_TRUE(fs::is_directory(Player + "ESERCIZI/ANIMALI.PAC/inside"));
    EXPECT_EQ(Read(Player + "voice/MSG001.wav"), "voice3");
}

// A replaced file keeps its permission bits (a private 600, a 640 shared with the group, an
// unusual 604), and its group where the player may set it; a new file takes the default mode.
TEST_F(PulledBundleTest, AReplacedFileKeepsItsModeAndGroup) {
    const struct {
        const char* name;
        mode_t mode;
    } cases[] = {{"config.ini", 0600}, {"voice/MSG001.wav", 0640}, {"bold.fon", 0604}};
    for (const auto& c : cases)
        ASSERT_EQ(::chmod((Player + c.name).c_str(), c.mode), 0);
    if (Root()) {
        ASSERT_EQ(::chown((Player + "config.ini").c_str(), 0, 65534), 0);
    }
    for (const auto& c : cases)
        Bundle(c.name, "changed");
    Bundle("new.txt", "new");
    SyncQuietly();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Read(Player + c.name), "changed");
        struct stat st;
        ASSERT_EQ(::stat((Player + c.name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
    }
    struct stat st;
    if (Root()) {
        ASSERT_EQ(::stat((Player + "config.ini").c_str(), &st), 0);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ASSERT_EQ(::stat((Player + "new.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
}

// A teacher keeps files in a backed-up folder, linked back one by one (absolute, relative, a link
// to a link): after a pull each link stays and its end takes the bundled version, unless the
// player changed it there; a link that leads to no file is not written through, said in one line;
// brought up to date, the links give no more work.
TEST_F(PulledBundleTest, OwnFileLinksAreWrittenThroughAtTheirEnds) {
    const std::string backup = Tmp.Path + "/backup/";
    fs::create_directories(backup + "ESERCIZI");
    for (const char* name : {"config.ini", "ESERCIZI/CIBO.PAC", "ESERCIZI/ANIMALI.PAC"})
        fs::rename(Player + name, backup + name);
    fs::create_symlink(backup + "config.ini", Player + "config.ini");
    fs::create_symlink("../../backup/ESERCIZI/CIBO.PAC", Player + "ESERCIZI/CIBO.PAC");
    fs::create_symlink(backup + "ESERCIZI/ANIMALI.PAC", backup + "ESERCIZI/ANIMALI.link");
    fs::create_symlink(backup + "ESERCIZI/ANIMALI.link", Player + "ESERCIZI/ANIMALI.PAC");
    fs::rename(Player + "voice/MSG001.wav", backup + "voice.wav");
    fs::create_symlink(backup + "voice.wav", Player + "voice/MSG001.wav");
    Put(backup + "voice.wav", "edited"); // the player's change, at the link's end
    fs::remove(Player + "bold.fon");
    fs::create_symlink(backup + "bold.fon", Player + "bold.fon"); // leads nowhere
    for (const char* name : {"config.ini", "ESERCIZI/CIBO.PAC", "ESERCIZI/ANIMALI.PAC",
                             "voice/MSG001.wav", "bold.fon"})
        Bundle(name, "new");

    const TBundleOutcome outcome = Sync();
    EXPECT_EQ(outcome.Failure, 0);
    EXPECT_EQ(outcome.Lines,
              std::vector<std::string>{
                  Player + "bold.fon is a link that leads to no plain file; left as it is"});
    for (const char* name : {"config.ini", "ESERCIZI/CIBO.PAC", "ESERCIZI/ANIMALI.PAC"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(fs::is_symlink(Player + name));
        EXPECT_EQ(Read(backup + name), "new");
    }
    EXPECT_TRUE(fs::is_symlink(backup + "ESERCIZI/ANIMALI.link"));
    EXPECT_EQ(Read(backup + "voice.wav"), "edited");
    EXPECT_TRUE(Gone(backup + "bold.fon"));
    for (const auto& entry : fs::recursive_directory_iterator(backup))
        EXPECT_EQ(entry.path().filename().string().find(".zefo-"), std::string::npos)
            << entry.path();

    MakeOld(backup + "config.ini");
    const struct stat before = [&] {
        struct stat st;
        ::stat((backup + "config.ini").c_str(), &st);
        return st;
    }();
    Sync();
    struct stat after;
    ASSERT_EQ(::stat((backup + "config.ini").c_str(), &after), 0);
    EXPECT_EQ(after.st_mtime, before.st_mtime);
}

// The exercises' folder kept elsewhere through the player's own link: a pull's exercises arrive
// in the folder it leads to, the link stays, nothing is said.
TEST_F(PulledBundleTest, AnOwnFolderLinkGetsItsExercises) {
    const std::string elsewhere = Tmp.Path + "/backup/exercises";
    fs::create_directories(Tmp.Path + "/backup");
    fs::rename(Player + "ESERCIZI", elsewhere);
    fs::create_symlink(elsewhere, Player + "ESERCIZI");
    Bundle("ESERCIZI/ANIMALI.PAC", "words2");
    Bundle("ESERCIZI/CIBO.PAC", "words2");
    Bundle("ESERCIZI/NUOVO.PAC", "new");
    SyncQuietly();
    EXPECT_TRUE(fs::is_symlink(Player + "ESERCIZI"));
    EXPECT_EQ(Read(elsewhere + "/ANIMALI.PAC"), "words2");
    EXPECT_EQ(Read(elsewhere + "/CIBO.PAC"), "words2");
    EXPECT_EQ(Read(elsewhere + "/NUOVO.PAC"), "new");
}

// The exercises' folder link leads to a memory stick not plugged in (its mount point there but
// empty, or not there at all): nothing is made where the link leads or in its place, the link
// stays, the game alone says so (not the update), and the rest is brought.
TEST_F(PulledBundleTest, AFolderLinkThatLeadsNowhereIsLeftInOneLine) {
    for (const char* stick : {"/stick/ESERCIZI", "/media/stick/ESERCIZI"}) {
        SCOPED_TRACE(stick);
        fs::remove_all(Tmp.Path + "/media");
        fs::remove_all(Tmp.Path + "/stick");
        fs::create_directories(Tmp.Path + "/stick");
        fs::remove_all(Player + "ESERCIZI");
        fs::create_symlink(Tmp.Path + stick, Player + "ESERCIZI");
        Bundle("ESERCIZI/ANIMALI.PAC", std::string("words ") + stick);
        Bundle("ESERCIZI/CIBO.PAC", std::string("words ") + stick);
        Bundle("voice/MSG001.wav", std::string("voice ") + stick);
        const TBundleOutcome outcome = Sync();
        EXPECT_EQ(outcome.Failure, 0);
        // The game says it, in the one line of the start.
        EXPECT_EQ(outcome.Lines, std::vector<std::string>{});
        EXPECT_TRUE(fs::is_symlink(Player + "ESERCIZI"));
        EXPECT_TRUE(Gone(Tmp.Path + stick));
        EXPECT_EQ(Read(Player + "voice/MSG001.wav"), std::string("voice ") + stick);
    }
}

// Links given to another user (nobody): at the file, further on the way of the player's own
// link, in a folder's place, and a folder link beyond the player's own link. The files they lead
// to could be written: nothing is, each is said in one line, and the player's own link beside
// them is brought up to date.
TEST_F(PulledBundleTest, NothingIsWrittenBeyondALinkOfAnotherUser) {
    if (!Root()) GTEST_SKIP() << "giving a link away needs root";
    const std::string elsewhere = Tmp.Path + "/elsewhere/";
    Bundle("music/TUNE.MOD", "tune1");
    Bundle("zefo.str", "texts1");
    SyncQuietly();
    fs::create_directories(elsewhere + "shared");
    const auto moveOut = [&](const std::string& name, const std::string& to) {
        fs::rename(Player + name, elsewhere + to);
    };
    moveOut("config.ini", "config.ini");
    fs::create_symlink(elsewhere + "config.ini", Player + "config.ini");
    moveOut("voice/MSG001.wav", "voice.wav");
    fs::create_symlink(elsewhere + "voice.wav", elsewhere + "voice.link");
    fs::create_symlink(elsewhere + "voice.link", Player + "voice/MSG001.wav");
    moveOut("music", "music");
    fs::create_symlink(elsewhere + "music", Player + "music");
    moveOut("zefo.str", "shared/zefo.str");
    fs::rename(elsewhere + "shared", elsewhere + "real-shared");
    fs::create_symlink(elsewhere + "real-shared", elsewhere + "shared");
    fs::create_symlink(elsewhere + "shared/zefo.str", Player + "zefo.str");
    moveOut("ESERCIZI/INTRO1.WRD", "INTRO1.WRD");
    fs::create_symlink(elsewhere + "INTRO1.WRD", Player + "ESERCIZI/INTRO1.WRD");
    SyncQuietly(); // all the player's own links so far
    for (const std::string& link :
         {Player + "config.ini", elsewhere + "voice.link", Player + "music", elsewhere + "shared"})
        ASSERT_EQ(::lchown(link.c_str(), 65534, 65534), 0) << link;
    for (const char* name :
         {"config.ini", "voice/MSG001.wav", "music/TUNE.MOD", "zefo.str", "ESERCIZI/INTRO1.WRD"})
        Bundle(name, "changed");

    const TBundleOutcome outcome = Sync();
    EXPECT_EQ(outcome.Failure, 0);
    const std::vector<std::string> said = {
        Player + "config.ini is a link of another user; left as it is",
        Player + "music is a link of another user; left as it is",
        Player + "voice/MSG001.wav lies beyond " + elsewhere +
            "voice.link, a link of another "
            "user; left as it is",
        Player + "zefo.str lies beyond " + elsewhere +
            "shared, a link of another user; left as "
            "it is",
    };
    std::vector<std::string> lines = outcome.Lines;
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, said);
    for (const char* name : {"config.ini", "voice.wav", "music/TUNE.MOD", "real-shared/zefo.str"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(Read(elsewhere + name), "changed");
    }
    for (const char* name : {"config.ini", "voice/MSG001.wav", "music", "zefo.str"})
        EXPECT_TRUE(fs::is_symlink(Player + name)) << name;
    EXPECT_EQ(Read(elsewhere + "INTRO1.WRD"), "changed");
}

// A link's end that cannot be written (its folder mounted again read-only) is said in one line
// and stays as it was; the other files are brought, and the end once it can be written.
TEST_F(PulledBundleTest, AnEndThatCannotBeWrittenIsSaidAndTheRestBrought) {
    if (!Root()) GTEST_SKIP() << "a bind mount needs root";
    const std::string backup = Tmp.Path + "/backup";
    fs::create_directories(backup);
    fs::rename(Player + "config.ini", backup + "/config.ini");
    fs::create_symlink(backup + "/config.ini", Player + "config.ini");
    Bundle("config.ini", "cfg2");
    Bundle("bold.fon", "font2");
    const std::string mount = "mount --bind '" + backup + "' '" + backup + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no bind mount here";
    const int remounted = std::system(("mount -o remount,bind,ro '" + backup + "'").c_str());
    const TBundleOutcome outcome = remounted == 0 ? Sync() : TBundleOutcome{};
    std::system(("umount '" + backup + "'").c_str());
    if (remounted != 0) GTEST_SKIP() << "no read-only remount here";
    EXPECT_EQ(outcome.Failure, 0);
    ASSERT_EQ(outcome.Lines.size(), 1u);
    EXPECT_EQ(outcome.Lines[0], Player + "config.ini could not be brought up to date (Read-only "
                                         "file system); left as it is");
    EXPECT_EQ(Read(backup + "/config.ini"), "cfg1");
    EXPECT_EQ(Read(Player + "bold.fon"), "font2");
    SyncQuietly();
    EXPECT_EQ(Read(backup + "/config.ini"), "cfg2");
}

// What killed games and starts left goes, and nothing of the player's: the game's old
// temporaries (.NAME.zefo-tmp.XXXXXX, ten minutes old) in the folder and its folders, in the folder
// an own folder link leads to and beside the ends of own links (a dangling one's too); a killed
// update's at once; the copies of older starts (.bundled.new.XXXXXX, NAME.new.PID holding the
// bundled file, whole or cut short). A link among them goes as a link. Fresh ones, other names
// and forms, a teacher's file named like an older start's copy, links and another user's files
// beside an end stay.
TEST_F(PulledBundleTest, LeftoversOfKilledGamesAndStartsGoAndNothingElse) {
    const std::string backup = Tmp.Path + "/backup/";
    fs::create_directories(backup + "exercises");
    Put(backup + "zefo.shd", "picture");
    fs::create_symlink(backup + "zefo.shd", Player + "zefo.shd");
    fs::create_symlink(backup + "gone.fon", Player + "gone.fon");
    fs::create_symlink(backup + "exercises", Player + "LINKED");
    Put(backup + "exercises/MIO.PAC", "mine");
    Put(Tmp.Path + "/victim", "precious");
    const std::vector<std::string> gone = {Player + ".MENU.CFG.zefo-tmp.Ab3dE9",
                                           Player + "ESERCIZI/.MIO.PAC.zefo-tmp.x9Yz01",
                                           backup + ".zefo.shd.zefo-tmp.Ab3dE9",
                                           backup + ".gone.fon.zefo-tmp.Ab3dE9",
                                           backup + "exercises/.MIO.PAC.zefo-tmp.Zz0000",
                                           Player + "voice/MSG001.wav.new.4242",
                                           Player + ".bundled.new.77",
                                           Player + "ESERCIZI/ANIMALI.PAC.new.31"};
    const std::vector<std::string> fresh = {Player + ".config.ini.zefo-new.Ab3dE9",
                                            backup + ".zefo.shd.zefo-new.Qw3rty"};
    const std::vector<std::string> kept = {
        Player + ".utenti.dat.zefo-tmp.Fresh1", Player + "voti.tmp.giugno",
        Player + "MENU.CFG.tmp.Ab3dE9",         Player + "ESERCIZI/.ANIMALI.PAC.zefo-tmp.old",
        Player + "ESERCIZI/MIO.PAC.new.1",      Player + "MENU.CFG.new.2",
        backup + ".zefo.shd.zefo-tmp.toolong",  backup + "zefo.shd.zefo-tmp.Ab3dE9",
        backup + ".other.shd.zefo-tmp.Ab3dE9",  backup + ".zefo.shd.tmp.Ab3dE9"};
    for (const auto* list : {&gone, &fresh, &kept})
        for (const std::string& path : *list) {
            Put(path, "half");
            MakeOld(path);
        }
    // An older start's copies hold the bundled file, whole or cut short, or its record lines; a
    // teacher's file of such a name holds something else and stays.
    for (const auto& [path, copy] : std::vector<std::pair<std::string, std::string>>{
             {Player + "voice/MSG001.wav.new.4242", "voi"},
             {Player + ".bundled.new.77", FileSha1(Data + "config.ini") + " config.ini\n1f"},
             {Player + "ESERCIZI/ANIMALI.PAC.new.31", "words1"},
             {Player + "config.ini.new.77", "teacher's settings"}}) {
        Put(path, copy);
        MakeOld(path);
    }
    ::utimensat(AT_FDCWD, (Player + ".utenti.dat.zefo-tmp.Fresh1").c_str(), nullptr, 0);
    for (const std::string& path : fresh)
        ::utimensat(AT_FDCWD, path.c_str(), nullptr, 0);
    fs::create_directories(Player + ".bundled.new.Ab3dE9/voice");
    Put(Player + ".bundled.new.Ab3dE9/voice/MSG001.wav", "half");
    fs::create_symlink(Tmp.Path + "/victim", Player + ".zefo.hit.zefo-tmp.Lnk000");
    MakeOld(Player + ".zefo.hit.zefo-tmp.Lnk000");
    fs::create_symlink(Tmp.Path + "/victim", Player + "config.ini.new.515");
    fs::create_symlink(Tmp.Path + "/victim", backup + ".zefo.shd.zefo-tmp.Lnk001");
    MakeOld(backup + ".zefo.shd.zefo-tmp.Lnk001");
    std::vector<std::string> stays = kept;
    stays.push_back(Player + "config.ini.new.77");
    stays.push_back(backup + ".zefo.shd.zefo-tmp.Lnk001");
    if (Root()) {
        for (const std::string& path : {backup + ".zefo.shd.zefo-tmp.Theirs",
                                        backup + "exercises/.MIO.PAC.zefo-tmp.Theirs"}) {
            Put(path, "half");
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
            MakeOld(path);
            stays.push_back(path);
        }
    }

    SyncQuietly();
    for (const auto* list : {&gone, &fresh})
        for (const std::string& path : *list)
            EXPECT_TRUE(Gone(path)) << path;
    for (const std::string& path :
         {Player + ".bundled.new.Ab3dE9", Player + ".zefo.hit.zefo-tmp.Lnk000",
          Player + "config.ini.new.515"})
        EXPECT_TRUE(Gone(path)) << path;
    for (const std::string& path : stays)
        EXPECT_FALSE(Gone(path)) << path;
    EXPECT_EQ(Read(Tmp.Path + "/victim"), "precious");
}

// Whatever stands at the record's name is replaced by the record, never written through nor
// waited on: a link planted there, a FIFO (whose open would wait for a writer).
TEST_F(PulledBundleTest, WhatStandsAtTheRecordsNameIsReplaced) {
    Put(Tmp.Path + "/victim", "precious");
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "a FIFO" : "a link");
        fs::remove(Player + ".bundled");
        if (fifo)
            ASSERT_EQ(::mkfifo((Player + ".bundled").c_str(), 0644), 0);
        else
            fs::create_symlink(Tmp.Path + "/victim", Player + ".bundled");
        SyncQuietly();
        EXPECT_EQ(Read(Tmp.Path + "/victim"), "precious");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Player + ".bundled")));
        EXPECT_NE(Read(Player + ".bundled").find(" config.ini\n"), std::string::npos);
    }
}

// A player's folder that is missing is made, with the folders on its way; a bundle that is
// missing gives the code of the failure, named as the bundle's, and the record of the folder is
// left as it was. A relative bundle counts from where the update started.
TEST_F(BundleTest, AMissingFolderIsMadeAndAMissingBundleFails) {
    Bundle("config.ini", "cfg");
    Player = Tmp.Path + "/home/luca/.local/share/zefowin/";
    SyncQuietly();
    EXPECT_EQ(Read(Player + "config.ini"), "cfg");
    const std::string record = Read(Player + ".bundled");
    fs::rename(Data, Tmp.Path + "/moved");
    const TBundleOutcome outcome = Sync();
    EXPECT_EQ(outcome.Failure, ENOENT);
    EXPECT_TRUE(outcome.BundleUnread);
    EXPECT_EQ(Read(Player + ".bundled"), record);
    Put(Tmp.Path + "/moved/config.ini", "cfg2");
    const TBundleOutcome relative = Sync("moved");
    EXPECT_EQ(relative.Failure, 0);
    EXPECT_EQ(Read(Player + "config.ini"), "cfg2");
}

// Another user's link at a bundled file missing from the folder (a shared class folder where he
// may make names), leading to his own copy: it is said in one line, neither read nor written,
// whether the file is due or not, and the record keeps what the player had.
TEST_F(PulledBundleTest, ALinkOfAnotherUserAtABundledNameIsSaidDueOrNot) {
    if (!Root()) GTEST_SKIP() << "giving a link away needs root";
    Put(Tmp.Path + "/his/config.ini", "his settings");
    Put(Tmp.Path + "/his/zefo.str", "his texts");
    const std::string record = Read(Player + ".bundled");
    fs::remove(Player + "config.ini"); // not due: it differs from what was installed
    Bundle("zefo.str", "texts1");      // due: new in the bundle
    for (const char* name : {"config.ini", "zefo.str"}) {
        fs::create_symlink(Tmp.Path + "/his/" + name, Player + name);
        ASSERT_EQ(::lchown((Player + name).c_str(), 65534, 65534), 0);
    }
    const TBundleOutcome outcome = Sync();
    EXPECT_EQ(outcome.Failure, 0);
    std::vector<std::string> lines = outcome.Lines;
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         Player + "config.ini is a link of another user; left as it is",
                         Player + "zefo.str is a link of another user; left as it is"}));
    EXPECT_EQ(Read(Tmp.Path + "/his/config.ini"), "his settings");
    EXPECT_EQ(Read(Tmp.Path + "/his/zefo.str"), "his texts");
    EXPECT_EQ(Read(Player + ".bundled"), record);
}

// A link in the bundle that leads nowhere is no bundled file: the rest is brought, also when it
// is the last entry of its folder (here the only one).
TEST_F(PulledBundleTest, ALinkInTheBundleThatLeadsNowhereIsLeftOut) {
    fs::create_directories(Data + "music");
    fs::create_symlink(Tmp.Path + "/nowhere", Data + "music/gone.mid");
    Bundle("config.ini", "cfg2");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "config.ini"), "cfg2");
    EXPECT_TRUE(Gone(Player + "music/gone.mid"));
    EXPECT_EQ(Read(Player + ".bundled").find("gone.mid"), std::string::npos);
}

// A bundled file that cannot be read for a while keeps its record: once it can be read again,
// the player's copy, left alone, takes its new version.
TEST_F(PulledBundleTest, ABundledFileThatCannotBeReadKeepsItsRecord) {
    fs::remove(Data + "config.ini");
    if (Root())
        fs::create_symlink("/proc/self/mem", Data + "config.ini"); // a file whose reads fail
    else {
        Bundle("config.ini", "cfg2");
        ASSERT_EQ(::chmod((Data + "config.ini").c_str(), 0), 0);
    }
    ASSERT_EQ(FileSha1(Data + "config.ini"), "");
    SyncQuietly();
    fs::remove(Data + "config.ini");
    Bundle("config.ini", "cfg2");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "config.ini"), "cfg2");
}

// The lock is a file of the player's own that no other user can open: whatever else stands at
// its name (another user's file, a link, a FIFO, a file others may read) is replaced by one.
TEST_F(BundleTest, TheLockIsAFileOnlyThePlayerCanOpen) {
    fs::create_directories(Player);
    Put(Tmp.Path + "/victim", "precious");
    const std::string lock = Player + LockName;
    const struct {
        const char* what;
        std::function<void()> plant;
    } cases[] = {
        {"nothing", [] {}},
        {"a link", [&] { fs::create_symlink(Tmp.Path + "/victim", lock); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0666), 0); }},
        {"a readable file",
         [&] {
             Put(lock, "");
             ASSERT_EQ(::chmod(lock.c_str(), 0644), 0);
         }},
        {"another user's file",
         [&] {
             Put(lock, "");
             ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
             if (Root()) {
                 ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(lock);
        c.plant();
        TPlayerFolder folder;
        ASSERT_EQ(OpenPlayerFolder(Player, folder), 0) << folder.Problem;
        ASSERT_EQ(LockPlayerFolder(folder, 0, [] { ADD_FAILURE() << "waited"; }), 0)
            << folder.Problem;
        struct stat st;
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(st.st_mode & 0077, 0u);
        EXPECT_EQ(Read(Tmp.Path + "/victim"), "precious");
    }
}

// A link at the record's name is no record, whatever the file it leads to says: a record planted
// there that gives the player's edit as the version installed does not get the edit overwritten.
TEST_F(PulledBundleTest, ALinkAtTheRecordsNameIsNotBelieved) {
    Put(Player + "config.ini", "the player's settings");
    Bundle("config.ini", "cfg2");
    const std::string planted = Tmp.Path + "/planted";
    fs::copy_file(Player + "config.ini", Tmp.Path + "/edited");
    Put(planted, FileSha1(Tmp.Path + "/edited") + " config.ini\n");
    fs::remove(Player + ".bundled");
    fs::create_symlink(planted, Player + ".bundled");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "config.ini"), "the player's settings");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Player + ".bundled")));
    EXPECT_EQ(Read(planted), FileSha1(Tmp.Path + "/edited") + " config.ini\n");
}

// An update that stops early (its own folder cannot be written) still says the links of another
// user it met before.
TEST_F(PulledBundleTest, AnUpdateThatStopsSaysTheLinksMetBefore) {
    if (!Root()) GTEST_SKIP() << "giving a link away and a bind mount need root";
    Put(Tmp.Path + "/his/CIBO.PAC", "his words");
    fs::remove(Player + "ESERCIZI/CIBO.PAC");
    fs::create_symlink(Tmp.Path + "/his/CIBO.PAC", Player + "ESERCIZI/CIBO.PAC");
    ASSERT_EQ(::lchown((Player + "ESERCIZI/CIBO.PAC").c_str(), 65534, 65534), 0);
    Bundle("ESERCIZI/CIBO.PAC", "words2");
    Bundle("config.ini", "cfg2"); // due, after the link in the bundle's order
    const std::string folder = Player.substr(0, Player.size() - 1);
    const std::string mount = "mount --bind '" + folder + "' '" + folder + "' 2>/dev/null";
    if (std::system(mount.c_str()) != 0) GTEST_SKIP() << "no bind mount here";
    const int remounted = std::system(("mount -o remount,bind,ro '" + folder + "'").c_str());
    const TBundleOutcome outcome = remounted == 0 ? Sync() : TBundleOutcome{};
    std::system(("umount '" + folder + "'").c_str());
    if (remounted != 0) GTEST_SKIP() << "no read-only remount here";
    EXPECT_EQ(outcome.Failure, EROFS);
    EXPECT_EQ(outcome.Lines, std::vector<std::string>{
                                 Player + "ESERCIZI/CIBO.PAC is a link of another user; left as "
                                          "it is"});
    EXPECT_EQ(Read(Tmp.Path + "/his/CIBO.PAC"), "his words");
    EXPECT_EQ(Read(Player + "config.ini"), "cfg1");
}

namespace {

// A player's folder whose index vouches for every file: synced until a start writes nothing.
class IndexedBundleTest : public PulledBundleTest {
protected:
    void SetUp() override {
        PulledBundleTest::SetUp();
        for (int start = 0; start < 5 && !Settled(); ++start) {
        }
        ASSERT_TRUE(Settled()) << "every start wrote the index again";
    }
    // Syncs once; true when that start left the index as it was.
    bool Settled() {
        const auto index = [&] {
            struct stat st {};
            ::stat((Player + ".bundled-index").c_str(), &st);
            return std::make_pair(st.st_ino, st.st_ctim.tv_nsec);
        };
        const auto before = index();
        SyncQuietly();
        return before.first != 0 && index() == before;
    }
    // Changes the bytes of Path in place, keeping its inode, its size and its times (as touch
    // -r sets them back): only its change time tells.
    static void EditKeepingTimes(const std::string& path, const std::string& text) {
        struct stat st;
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        ASSERT_EQ(text.size(), static_cast<size_t>(st.st_size));
        std::fstream(path, std::ios::in | std::ios::out | std::ios::binary) << text;
        const timespec times[2] = {st.st_atim, st.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        struct stat after;
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_ino, st.st_ino);
        ASSERT_EQ(after.st_mtim.tv_nsec, st.st_mtim.tv_nsec);
    }
    // The index's lines without its last (the checksum).
    std::vector<std::string> IndexLines() {
        std::istringstream in(Read(Player + ".bundled-index"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        if (!lines.empty()) lines.pop_back();
        return lines;
    }
    // Writes Lines as the index, closed by the checksum of their bytes (Checksum: one given).
    void WriteIndex(const std::vector<std::string>& lines, std::string checksum = "") {
        std::string body;
        for (const std::string& line : lines)
            body += line + "\n";
        if (checksum.empty()) {
            Put(Tmp.Path + "/body", body);
            checksum = FileSha1(Tmp.Path + "/body");
        }
        Put(Player + ".bundled-index", body + "sha1 " + checksum + "\n");
    }
    // The index's line for the player's copy Name as it stands, with the SHA-1 Hash.
    std::string CopyLine(const std::string& name, const std::string& hash) {
        struct stat st;
        ::stat((Player + name).c_str(), &st);
        return "P " + std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " +
               std::to_string(st.st_size) + " " + std::to_string(st.st_ctim.tv_sec) + " " +
               std::to_string(st.st_ctim.tv_nsec) + " " + hash + " " + name;
    }
};

} // namespace

// A teacher's edit that keeps a file's size and times (touch -r) is an edit: the player's copy so
// edited stays as it is when the bundle changes, and a bundled file so edited is brought.
TEST_F(IndexedBundleTest, AnEditThatKeepsSizeAndTimesIsSeen) {
    EXPECT_NE(Read(Player + ".bundled-index").find(" config.ini\n"), std::string::npos);
    EditKeepingTimes(Player + "config.ini", "mine");
    EditKeepingTimes(Data + "bold.fon", "font2");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "bold.fon"), "font2");
    Bundle("config.ini", "cfg2");
    SyncQuietly();
    EXPECT_EQ(Read(Player + "config.ini"), "mine");
}

// The index vouches for a file only when it is whole and older than the file's last change: a
// player's copy whose line gives its stamp as it stands with the version installed is believed
// (not read, so brought), but not when the file changed as late as the update that wrote the
// index began (maybe within the same tick as it was hashed), nor when the index is damaged
// (every file then read, as without one).
TEST_F(IndexedBundleTest, TheIndexIsBelievedOnlyWholeAndOlderThanTheFile) {
    const std::string installed = FileSha1(Player + "config.ini");
    const std::vector<std::string> lines = IndexLines();
    ASSERT_GE(lines.size(), 2u);
    const struct {
        const char* what;
        bool believed;
        std::function<void(std::vector<std::string>&, std::string&)> damage;
    } cases[] = {
        {"whole", true, [](auto&, auto&) {}},
        {"changed as the update began", false,
         [&](std::vector<std::string>& index, std::string&) {
             struct stat st;
             ::stat((Player + "config.ini").c_str(), &st);
             index[0] = "zefowin-bundled-index 1 " + std::to_string(st.st_ctim.tv_sec) + " " +
                        std::to_string(st.st_ctim.tv_nsec);
         }},
        {"a line changed under its checksum", false,
         [&](std::vector<std::string>&, std::string& checksum) {
             std::vector<std::string> old = IndexLines();
             std::string body;
             for (const std::string& line : old)
                 body += line + "\n";
             Put(Tmp.Path + "/body", body);
             checksum = FileSha1(Tmp.Path + "/body");
         }},
        {"a line cut short", false,
         [](std::vector<std::string>& index, std::string&) {
             index.back().resize(index.back().size() / 2);
         }},
        {"cut short", false,
         [](std::vector<std::string>& index, std::string& checksum) {
             index.pop_back();
             checksum = "none";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(Player + "config.ini", "mine"); // the player's edit
        Bundle("config.ini", std::string("cfg-") + c.what);
        // Written a second after the player's edit.
        struct stat st;
        ASSERT_EQ(::stat((Player + "config.ini").c_str(), &st), 0);
        const timespec later = {st.st_ctim.tv_sec + 1, st.st_ctim.tv_nsec};
        std::vector<std::string> index = lines;
        std::erase_if(index, [](const std::string& line) { return line.ends_with(" config.ini"); });
        index[0] = "zefowin-bundled-index 1 " + std::to_string(later.tv_sec) + " " +
                   std::to_string(later.tv_nsec);
        index.insert(index.begin() + 1, CopyLine("config.ini", installed));
        std::string checksum;
        c.damage(index, checksum);
        if (checksum == "none")
            Put(Player + ".bundled-index", [&] {
                std::string text;
                for (const std::string& line : index)
                    text += line + "\n";
                return text;
            }());
        else
            WriteIndex(index, checksum);
        const timespec times[2] = {later, later};
        ASSERT_EQ(::utimensat(AT_FDCWD, (Player + ".bundled-index").c_str(), times, 0), 0);
        Put(Player + ".bundled", installed + " config.ini\n");
        SyncQuietly();
        EXPECT_EQ(Read(Player + "config.ini"), c.believed ? std::string("cfg-") + c.what : "mine");
    }
}
