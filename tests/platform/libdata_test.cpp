// The user register on a real temporary folder: file layouts byte for byte, searching,
// writing, the result log, deletions through the temporary file, letter case, the backup of an
// orphan log, and the damaged files that end the program.
#include "platform/libdata.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "base/liberror.h"
#include "support/small_disk.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint16_t GameDataSize = 568;
constexpr size_t GameRecordSize = 23 + GameDataSize;

Bytes ReadAll(const std::string& name) {
    std::ifstream f(name, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& name, const Bytes& bytes) {
    std::ofstream f(name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

void PutU16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

Bytes AnaHeader(uint16_t dataSize) {
    Bytes b = {'A', 'N', 'A', 0x1A};
    PutU16(b, dataSize);
    return b;
}

// One user record as the register stores it; the name field's unused bytes are zero.
Bytes UserRecord(uint16_t id, const std::string& name, uint8_t fill, uint16_t dataSize) {
    Bytes b;
    PutU16(b, id);
    b.push_back(static_cast<uint8_t>(name.size()));
    for (size_t i = 0; i < 20; ++i)
        b.push_back(i < name.size() ? static_cast<uint8_t>(name[i]) : 0);
    b.insert(b.end(), dataSize, fill);
    return b;
}

Bytes LogEntry(uint16_t id, const Bytes& payload) {
    Bytes b;
    PutU16(b, id);
    PutU16(b, static_cast<uint16_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    return b;
}

Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts)
        b.insert(b.end(), p.begin(), p.end());
    return b;
}

const Bytes DatHeader = {'D', 'A', 'T', 0x1A};

ino_t Inode(const std::string& name) {
    struct stat st {};
    stat(name.c_str(), &st);
    return st.st_ino;
}

std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("."))
        names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

class UserFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/zefo-register-XXXXXX";
        Dir = mkdtemp(tmpl);
        OldDir = fs::current_path();
        fs::current_path(Dir);
        TempFileName = "TEMP.$$$";
    }
    void TearDown() override {
        fs::current_path(OldDir);
        fs::remove_all(Dir);
    }

    // A register holding Anna (id 1, data 0xA1...) and Luca (id 2, data 0xB2...).
    void MakeAnnaAndLuca() {
        WriteAll("utenti.ana",
                 Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize),
                      UserRecord(2, "Luca", 0xB2, GameDataSize)}));
        WriteAll("utenti.dat", DatHeader);
    }

    std::string Dir;
    fs::path OldDir;
};

TEST_F(UserFileTest, AFreshRegisterCreatesBothFilesAndGivesTheFirstUserId1) {
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_EQ(ReadAll("utenti.ana"), AnaHeader(GameDataSize));
    EXPECT_EQ(ReadAll("utenti.dat"), DatHeader);
    EXPECT_EQ(users.GetCount(), 0);

    EXPECT_FALSE(users.FindByName("Anna"));
    EXPECT_EQ(users.CurrentId, 1);
    Bytes data(GameDataSize, 0x5A);
    users.WriteUser("Anna", data.data());
    EXPECT_EQ(users.GetCount(), 1);
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0x5A, GameDataSize)}));
}

TEST_F(UserFileTest, CountComesFromTheFileSizeInWholeRecords) {
    MakeAnnaAndLuca();
    EXPECT_EQ(TUserFile("UTENTI", GameDataSize).GetCount(), 2);
    // A few bytes too short for a third record are no user.
    Bytes ana = ReadAll("utenti.ana");
    ana.insert(ana.end(), 100, 0x77);
    WriteAll("utenti.ana", ana);
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_EQ(users.GetCount(), 2);
    EXPECT_FALSE(users.FindByName("Marco"));
    EXPECT_EQ(users.CurrentId, 3);
}

TEST_F(UserFileTest, SearchIgnoresLetterCaseAndTrailingBlanks) {
    MakeAnnaAndLuca();
    TUserFile users("UTENTI", GameDataSize);
    ASSERT_TRUE(users.FindByName("luca  "));
    EXPECT_EQ(users.CurrentId, 2);
    EXPECT_EQ(users.CurrentName.Get(), ShortString("Luca"));
    EXPECT_EQ(users.RecordPos, static_cast<int32_t>(6 + GameRecordSize));
    EXPECT_EQ(Bytes(users.GetData(), users.GetData() + GameDataSize), Bytes(GameDataSize, 0xB2));
    EXPECT_FALSE(users.FindByName("Luc"));
}

// Names are kept without blanks at their ends. A register written with a blank in front of a
// name ("  Luca", typed by a switch on the space bar) still loads, and the name is found,
// listed and rewritten as "Luca"; a new user is stored without its blanks.
TEST_F(UserFileTest, BlanksAtTheEndsOfANameAreNeitherStoredNorCompared) {
    WriteAll("utenti.ana", Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize),
                                UserRecord(2, "  Luca", 0xB2, GameDataSize)}));
    TUserFile users("UTENTI", GameDataSize);
    ASSERT_EQ(users.GetCount(), 2);
    TShortStrList names(10, 10);
    TObjCollection ids(10, 10);
    users.ListUsers(names, ids);
    ASSERT_EQ(names.Count, 2);
    EXPECT_EQ(names.GetStr(1), ShortString("Luca"));

    ASSERT_TRUE(users.FindByName(" luca "));
    EXPECT_EQ(users.CurrentId, 2);
    Bytes data(GameDataSize, 0xB3);
    users.WriteUser("Luca", data.data());
    ASSERT_FALSE(users.FindByName("   Giulia"));
    data.assign(GameDataSize, 0xC3);
    users.WriteUser("   Giulia", data.data());
    EXPECT_EQ(users.CurrentName.Get(), ShortString("Giulia"));
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize),
                   UserRecord(2, "Luca", 0xB3, GameDataSize),
                   UserRecord(3, "Giulia", 0xC3, GameDataSize)}));
    EXPECT_TRUE(users.FindByName("Giulia"));
    EXPECT_EQ(users.CurrentId, 3);
}

TEST_F(UserFileTest, AFailedSearchPreparesANewUserAfterTheLastRecord) {
    MakeAnnaAndLuca();
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_FALSE(users.FindByName("Marco"));
    EXPECT_EQ(users.CurrentId, 3);
    EXPECT_EQ(users.CurrentName.Get(), ShortString("Luca")); // the last record read
    Bytes data(GameDataSize, 0xC3);
    users.WriteUser("Marco", data.data());
    EXPECT_EQ(users.GetCount(), 3);
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize),
                   UserRecord(2, "Luca", 0xB2, GameDataSize),
                   UserRecord(3, "Marco", 0xC3, GameDataSize)}));
}

TEST_F(UserFileTest, WritingAFoundUserRewritesItsRecordInPlace) {
    MakeAnnaAndLuca();
    TUserFile users("UTENTI", GameDataSize);
    ASSERT_TRUE(users.FindByName("ANNA"));
    Bytes data(GameDataSize, 0x11);
    users.WriteUser("Annalisa", data.data());
    EXPECT_EQ(users.GetCount(), 2);
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(1, "Annalisa", 0x11, GameDataSize),
                   UserRecord(2, "Luca", 0xB2, GameDataSize)}));
    // The register's own data block is what the search read, not what was written.
    EXPECT_EQ(users.GetData()[0], 0xA1);
}

TEST_F(UserFileTest, NamesLongerThanTwentyCharactersAreCut) {
    TUserFile users("UTENTI", 4);
    users.FindByName("x");
    const uint8_t data[4] = {1, 2, 3, 4};
    users.WriteUser("Giovanni Battista Rossi", data);
    EXPECT_EQ(users.CurrentName.Get(), ShortString("Giovanni Battista Ro"));
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(4),
                   {1, 0, 20},
                   Bytes("Giovanni Battista Ro", "Giovanni Battista Ro" + 20),
                   {1, 2, 3, 4}}));
}

TEST_F(UserFileTest, AppendResultWritesIdLengthAndPayload) {
    MakeAnnaAndLuca();
    TUserFile users("UTENTI", GameDataSize);
    ASSERT_TRUE(users.FindByName("Luca"));
    const uint8_t payload[3] = {9, 8, 7};
    users.AppendResult(payload, 3);
    users.AppendResult(nullptr, 0);
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({DatHeader, LogEntry(2, {9, 8, 7}), LogEntry(2, {})}));
}

TEST_F(UserFileTest, ANonWritableRegisterWritesNothingButStillDeletes) {
    MakeAnnaAndLuca();
    const Bytes ana = ReadAll("utenti.ana");
    TUserFile users("UTENTI", GameDataSize);
    users.SetWritable(false);
    EXPECT_FALSE(users.FindByName("Marco"));
    Bytes data(GameDataSize, 0);
    users.WriteUser("Marco", data.data());
    users.AppendResult(data.data(), 10);
    EXPECT_EQ(users.GetCount(), 2);
    EXPECT_EQ(ReadAll("utenti.ana"), ana);
    EXPECT_EQ(ReadAll("utenti.dat"), DatHeader);

    users.DeleteUser(1);
    EXPECT_EQ(users.GetCount(), 1);
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(2, "Luca", 0xB2, GameDataSize)}));
}

TEST_F(UserFileTest, DeleteUserReplacesTheFileThroughTheTemporaryFile) {
    // Two records share id 2: both go. The register is named in mixed case on disk.
    WriteAll("utenti.ANA",
             Cat({AnaHeader(8), UserRecord(1, "Anna", 1, 8), UserRecord(2, "Luca", 2, 8),
                  UserRecord(3, "Marco", 3, 8), UserRecord(2, "Luca", 4, 8)}));
    WriteAll("utenti.dat", DatHeader);
    TUserFile users("UTENTI", 8);
    ASSERT_EQ(users.GetCount(), 4);
    const ino_t before = Inode("utenti.ANA");

    users.DeleteUser(2);
    EXPECT_EQ(users.GetCount(), 2);
    EXPECT_EQ(ReadAll("utenti.ANA"),
              Cat({AnaHeader(8), UserRecord(1, "Anna", 1, 8), UserRecord(3, "Marco", 3, 8)}));
    EXPECT_NE(Inode("utenti.ANA"), before); // a new file renamed over the old one
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"utenti.ANA", "utenti.dat"}));

    // An id that is not there rewrites the file unchanged.
    const Bytes kept = ReadAll("utenti.ANA");
    users.DeleteUser(9);
    EXPECT_EQ(users.GetCount(), 2);
    EXPECT_EQ(ReadAll("utenti.ANA"), kept);
}

// A link planted at the old temporary name, pointing outside: the deletions never write through
// it, and they still replace their file.
TEST_F(UserFileTest, DeletionsNeverWriteThroughALinkPlantedInTheFolder) {
    MakeAnnaAndLuca();
    WriteAll("utenti.dat", Cat({DatHeader, LogEntry(1, {1}), LogEntry(2, {2})}));
    fs::create_directories("outside");
    WriteAll("outside/kept", {'k'});
    fs::create_symlink("outside/kept", "TEMP.$$$");
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_EQ(users.DeleteUser(1), 0);
    EXPECT_EQ(users.DeleteResults(1), 0);
    EXPECT_EQ(ReadAll("outside/kept"), Bytes{'k'});
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(2, "Luca", 0xB2, GameDataSize)}));
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({DatHeader, LogEntry(2, {2})}));
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{"TEMP.$$$", "outside", "utenti.ana", "utenti.dat"}));
}

// Files of 0 bytes hold nothing to lose: they count as missing and are made whole again. A log
// with entries beside an empty register is kept under the backup name.
TEST_F(UserFileTest, EmptyRegisterFilesCountAsMissing) {
    const Bytes log = Cat({DatHeader, LogEntry(1, {1, 2})});
    const Bytes register1 =
        Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize)});
    struct Case {
        const char* What;
        Bytes Ana, Dat;
        uint16_t Count;
        Bytes AnaAfter, DatAfter, Backup;
    } cases[] = {
        {"both empty", {}, {}, 0, AnaHeader(GameDataSize), DatHeader, {}},
        {"empty register, a log", {}, log, 0, AnaHeader(GameDataSize), DatHeader, log},
        {"empty register, an empty log", {}, DatHeader, 0, AnaHeader(GameDataSize), DatHeader, {}},
        {"a register, empty log", register1, {}, 1, register1, DatHeader, {}},
    };
    for (const Case& c : cases) {
        for (const auto& e : fs::directory_iterator("."))
            fs::remove(e.path());
        WriteAll("utenti.ana", c.Ana);
        WriteAll("utenti.dat", c.Dat);
        TUserFile users("UTENTI", GameDataSize);
        EXPECT_EQ(users.GetCount(), c.Count) << c.What;
        EXPECT_EQ(users.CreateError, 0) << c.What;
        EXPECT_EQ(ReadAll("utenti.ana"), c.AnaAfter) << c.What;
        EXPECT_EQ(ReadAll("utenti.dat"), c.DatAfter) << c.What;
        EXPECT_EQ(ReadAll("utenti.bak"), c.Backup) << c.What; // empty: none was made
    }
}

// A full disk: a new register cannot be made, and no empty file is left to block the next
// game; every write says why it failed. With the space back, the register starts as new.
TEST(UserFileOnDisk, AFullDiskLeavesNoEmptyFileAndTheNextStartWorks) {
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    disk.Fill();
    {
        TUserFile users("UTENTI", GameDataSize);
        EXPECT_EQ(users.CreateError, ENOSPC);
        EXPECT_FALSE(fs::exists("utenti.ana"));
        EXPECT_FALSE(fs::exists("utenti.dat"));
        EXPECT_FALSE(users.FindByName("Anna"));
        const Bytes data(GameDataSize, 0xA1);
        EXPECT_EQ(users.WriteUser("Anna", data.data()), ENOSPC);
        EXPECT_EQ(users.AppendResult(data.data(), 3), ENOSPC);
    }
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{".filler"});
    disk.Free();
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_FALSE(users.FindByName("Anna"));
    const Bytes data(GameDataSize, 0xA1);
    EXPECT_EQ(users.WriteUser("Anna", data.data()), 0);
    EXPECT_EQ(users.AppendResult(data.data(), 1), 0);
    EXPECT_EQ(ReadAll("utenti.ana"),
              Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize)}));
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({DatHeader, LogEntry(1, {0xA1})}));
}

// A write cut short by a full disk takes back the bytes it wrote, so the log keeps whole
// entries and the next write follows the last whole one. A read-only disk keeps both files
// through every write and deletion.
TEST(UserFileOnDisk, AFailedWriteLeavesTheFilesAsTheyWere) {
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    // A log that ends 6 bytes before the end of its 4096-byte page: an entry of 7 bytes
    // begins there and cannot end.
    const Bytes log = Cat({DatHeader, LogEntry(1, Bytes(4096 - 6 - 4 - 4, 0x11))});
    WriteAll("utenti.ana",
             Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize)}));
    WriteAll("utenti.dat", log);
    const Bytes ana = ReadAll("utenti.ana");
    TUserFile users("UTENTI", GameDataSize);
    ASSERT_TRUE(users.FindByName("Anna"));
    disk.Fill();
    EXPECT_EQ(users.AppendResult("abc", 3), ENOSPC);
    EXPECT_EQ(ReadAll("utenti.dat"), log);
    disk.Free();
    EXPECT_EQ(users.AppendResult("abc", 3), 0);
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({log, LogEntry(1, {'a', 'b', 'c'})}));

    const Bytes dat = ReadAll("utenti.dat");
    disk.SetReadOnly(true);
    EXPECT_FALSE(users.FindByName("Luca"));
    const Bytes data(GameDataSize, 0xB2);
    EXPECT_EQ(users.WriteUser("Luca", data.data()), EROFS);
    EXPECT_EQ(users.AppendResult("x", 1), EROFS);
    EXPECT_EQ(users.DeleteUser(1), EROFS);
    EXPECT_EQ(users.DeleteResults(1), EROFS);
    EXPECT_EQ(users.GetCount(), 1);
    EXPECT_EQ(ReadAll("utenti.ana"), ana);
    EXPECT_EQ(ReadAll("utenti.dat"), dat);
}

// A new user whose record a full disk refuses (six users fill the register's 4096-byte page)
// gets no result in the log, though the log's page has room: the entry would belong to the
// next user given the same id. Nor does a user who was searched for and never written.
TEST(UserFileOnDisk, NoResultIsWrittenForAUserWhoseRecordIsNotInTheRegister) {
    SmallDisk disk;
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    Bytes ana = AnaHeader(GameDataSize);
    for (uint16_t id = 1; id <= 6; ++id)
        ana = Cat({ana, UserRecord(id, "U" + std::to_string(id), 0xA1, GameDataSize)});
    const Bytes log = Cat({DatHeader, LogEntry(1, {0})});
    WriteAll("utenti.ana", ana);
    WriteAll("utenti.dat", log);
    TUserFile users("UTENTI", GameDataSize);
    disk.Fill();
    EXPECT_FALSE(users.FindByName("Nuovo"));
    EXPECT_EQ(users.CurrentId, 7);
    const Bytes data(GameDataSize, 0xC3);
    EXPECT_EQ(users.WriteUser("Nuovo", data.data()), ENOSPC);
    EXPECT_EQ(users.AppendResult("abc", 3), ENOSPC);
    EXPECT_EQ(ReadAll("utenti.ana"), ana);
    EXPECT_EQ(ReadAll("utenti.dat"), log);

    // With the space back, the next new user takes id 7 and finds no entry of anybody else.
    disk.Free();
    EXPECT_FALSE(users.FindByName("Marco"));
    EXPECT_EQ(users.AppendResult("x", 1), ENOENT); // not written yet
    EXPECT_EQ(users.WriteUser("Marco", data.data()), 0);
    EXPECT_EQ(users.AppendResult("abc", 3), 0);
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({log, LogEntry(7, {'a', 'b', 'c'})}));
    // A registered user stays one while the register is searched for nobody else.
    ASSERT_TRUE(users.FindByName("u2"));
    EXPECT_EQ(users.AppendResult("y", 1), 0);
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({log, LogEntry(7, {'a', 'b', 'c'}), LogEntry(2, {'y'})}));
}

TEST_F(UserFileTest, AnIdFreedFromTheLastRecordIsGivenAgain) {
    MakeAnnaAndLuca();
    TUserFile users("UTENTI", GameDataSize);
    users.DeleteUser(2);
    EXPECT_FALSE(users.FindByName("Marco"));
    EXPECT_EQ(users.CurrentId, 2);
}

// The id after the last record's is passed over while a record or an entry of the log holds it
// (entries a deletion stopped half-way left, a register put together by hand), so a new user
// never shows anybody else's results; id 0 is never given.
TEST_F(UserFileTest, ANewUserTakesNoIdThatARecordOrTheLogStillHolds) {
    struct Case {
        const char* what;
        std::vector<uint16_t> records;
        std::vector<uint16_t> logged;
        uint16_t expected;
        bool lastCutShort = false; // the log's last entry lacks its last byte
    } cases[] = {
        {"an empty register", {}, {}, 1},
        {"an empty register with a log left", {}, {1, 2}, 3},
        {"the next id in the log", {1, 2}, {3, 1}, 4},
        {"several ids in the log", {1, 2}, {3, 4, 6}, 5},
        {"the next id held by an earlier record", {1, 3, 2}, {}, 4},
        {"the last id of all", {65535}, {1}, 2},
        {"an entry cut short names its id", {1}, {2}, 3, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes ana = AnaHeader(GameDataSize);
        for (const uint16_t id : c.records)
            ana = Cat({ana, UserRecord(id, "u" + std::to_string(id), 0, GameDataSize)});
        Bytes dat = DatHeader;
        for (const uint16_t id : c.logged)
            dat = Cat({dat, LogEntry(id, {2, 0})});
        if (c.lastCutShort) dat.resize(dat.size() - 1);
        WriteAll("utenti.ana", ana);
        WriteAll("utenti.dat", dat);
        TUserFile users("UTENTI", GameDataSize);
        EXPECT_FALSE(users.FindByName("Nuovo"));
        EXPECT_EQ(users.CurrentId, c.expected);
    }
}

TEST_F(UserFileTest, DeleteResultsKeepsOtherUsersEntriesInOrder) {
    MakeAnnaAndLuca();
    WriteAll("utenti.dat", Cat({DatHeader, LogEntry(1, {1}), LogEntry(2, {2, 2}), LogEntry(1, {}),
                                LogEntry(3, {3, 3, 3})}));
    const ino_t before = Inode("utenti.dat");
    TUserFile users("UTENTI", GameDataSize);
    bool removed = false;
    EXPECT_EQ(users.DeleteResults(1, &removed), 0);
    EXPECT_TRUE(removed);
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({DatHeader, LogEntry(2, {2, 2}), LogEntry(3, {3, 3, 3})}));
    EXPECT_NE(Inode("utenti.dat"), before);
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"utenti.ana", "utenti.dat"}));
    // Nothing of that id is left: the file is rewritten as it was, and nothing was removed.
    EXPECT_EQ(users.DeleteResults(1, &removed), 0);
    EXPECT_FALSE(removed);
}

TEST_F(UserFileTest, DeleteResultsKeepsAnotherUsersEntryCutShortAtTheEnd) {
    MakeAnnaAndLuca();
    Bytes cut = LogEntry(2, {5, 5, 5, 5});
    cut.resize(cut.size() - 2);
    WriteAll("utenti.dat", Cat({DatHeader, LogEntry(1, {1}), cut}));
    TUserFile users("UTENTI", GameDataSize);
    bool removed = false;
    users.DeleteResults(1, &removed);
    EXPECT_TRUE(removed);
    EXPECT_EQ(ReadAll("utenti.dat"), Cat({DatHeader, cut}));
    // Only another user's entry, cut short: nothing removed.
    users.DeleteResults(1, &removed);
    EXPECT_FALSE(removed);
}

TEST_F(UserFileTest, ListUsersGivesNamesWithoutEndBlanksAndIdsInFileOrder) {
    WriteAll("utenti.ana", Cat({AnaHeader(2), UserRecord(4, "Zoe", 0, 2), UserRecord(1, "", 0, 2),
                                UserRecord(7, "Anna  ", 0, 2)}));
    TUserFile users("UTENTI", 2);
    users.CurrentId = 42;
    TShortStrList names(10, 10);
    TObjCollection ids(10, 10);
    users.ListUsers(names, ids);
    ASSERT_EQ(names.Count, 3);
    ASSERT_EQ(ids.Count, 3);
    EXPECT_EQ(names.GetStr(0), ShortString("Zoe"));
    EXPECT_EQ(names.At(1), nullptr);
    EXPECT_EQ(names.GetStr(2), ShortString("Anna"));
    EXPECT_EQ(static_cast<TWordItem*>(ids.At(0))->Value, 4);
    EXPECT_EQ(static_cast<TWordItem*>(ids.At(1))->Value, 1);
    EXPECT_EQ(static_cast<TWordItem*>(ids.At(2))->Value, 7);
    EXPECT_EQ(users.CurrentId, 42);
}

TEST_F(UserFileTest, FilesAreFoundWhateverTheirLetterCase) {
    WriteAll("utenti.ANA",
             Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize)}));
    WriteAll("Utenti.Dat", Cat({DatHeader, LogEntry(1, {1})}));
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_EQ(users.GetCount(), 1);
    ASSERT_TRUE(users.FindByName("Anna"));
    const uint8_t payload[1] = {2};
    users.AppendResult(payload, 1);
    Bytes data(GameDataSize, 0x22);
    EXPECT_FALSE(users.FindByName("Luca"));
    users.WriteUser("Luca", data.data());
    // No second register appeared beside the first: both writes reached the existing files.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"Utenti.Dat", "utenti.ANA"}));
    EXPECT_EQ(ReadAll("Utenti.Dat"), Cat({DatHeader, LogEntry(1, {1}), LogEntry(1, {2})}));
    EXPECT_EQ(ReadAll("utenti.ANA").size(), 6 + 2 * GameRecordSize);
}

TEST_F(UserFileTest, AMissingLogBesideAnExistingRegisterIsCreated) {
    WriteAll("utenti.ana",
             Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize)}));
    const Bytes ana = ReadAll("utenti.ana");
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_EQ(ReadAll("utenti.ana"), ana);
    EXPECT_EQ(ReadAll("utenti.dat"), DatHeader);
}

TEST_F(UserFileTest, AnOrphanLogIsKeptUnderABackupNameWhenTheRegisterStartsAfresh) {
    const Bytes first = Cat({DatHeader, LogEntry(1, {1, 2, 3})});
    WriteAll("UTENTI.DAT", first);
    {
        TUserFile users("UTENTI", GameDataSize);
        EXPECT_EQ(users.GetCount(), 0);
    }
    EXPECT_EQ(ReadAll("utenti.ana"), AnaHeader(GameDataSize));
    EXPECT_EQ(ReadAll("utenti.dat"), DatHeader);
    EXPECT_EQ(ReadAll("utenti.bak"), first);

    // A second fresh start keeps the first backup too.
    const Bytes second = Cat({DatHeader, LogEntry(2, {4})});
    WriteAll("utenti.dat", second);
    fs::remove("utenti.ana");
    TUserFile users("UTENTI", GameDataSize);
    EXPECT_EQ(ReadAll("utenti.dat"), DatHeader);
    EXPECT_EQ(ReadAll("utenti.bak"), first);
    EXPECT_EQ(ReadAll("utenti.b01"), second);
    EXPECT_EQ(FolderEntries(),
              (std::vector<std::string>{"utenti.ana", "utenti.b01", "utenti.bak", "utenti.dat"}));
}

// A backup name that something else holds is passed over, never written over: a folder, a link
// of another user (dangling, in a folder open to the class where only its owner may remove
// it), an older backup. When every name is taken the register is not made: the log stays as it
// was, and every write of the register fails with the code that says why.
TEST_F(UserFileTest, AnOrphanLogIsNeverDroppedNorWrittenOverWhateverHoldsTheBackupNames) {
    const Bytes log = Cat({DatHeader, LogEntry(1, {1, 2, 3}), LogEntry(2, {4}), LogEntry(3, {})});
    struct Case {
        const char* What;
        void (*Plant)();
        const char* KeptAs; // "" when the log cannot be kept
    };
    const Case cases[] = {
        {"a folder at utenti.bak", [] { fs::create_directory("utenti.bak"); }, "utenti.b01"},
        {"a link of another user at utenti.bak",
         [] {
             ASSERT_EQ(::chmod(".", 01777), 0);
             fs::create_symlink("nowhere", "utenti.bak");
             ASSERT_EQ(::lchown("utenti.bak", 65534, 65534), 0);
         },
         "utenti.b01"},
        {"an older backup in other letters", [] { WriteAll("UTENTI.BAK", Bytes{1}); },
         "utenti.b01"},
        {"every name taken",
         [] {
             for (int n = 0; n <= MaxUserLogBackups; ++n)
                 WriteAll(UserLogBackupName("UTENTI", n).Str(), Bytes{static_cast<uint8_t>(n)});
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        if (std::string(c.What).find("another user") != std::string::npos && ::geteuid() != 0)
            continue; // giving a link away needs root
        for (const auto& e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        c.Plant();
        WriteAll("utenti.dat", log);
        const std::vector<std::string> planted = FolderEntries();
        TUserFile users("UTENTI", GameDataSize);
        if (*c.KeptAs) {
            EXPECT_EQ(users.CreateError, 0);
            EXPECT_EQ(ReadAll(c.KeptAs), log);
            EXPECT_EQ(ReadAll("utenti.ana"), AnaHeader(GameDataSize));
            EXPECT_EQ(ReadAll("utenti.dat"), DatHeader);
        } else {
            EXPECT_EQ(users.CreateError, NoLogBackupName);
            EXPECT_EQ(ReadAll("utenti.dat"), log);
            EXPECT_EQ(FolderEntries(), planted); // no register made, no backup touched
            for (int n = 0; n <= MaxUserLogBackups; ++n)
                EXPECT_EQ(ReadAll(UserLogBackupName("UTENTI", n).Str()),
                          Bytes{static_cast<uint8_t>(n)});
            EXPECT_FALSE(users.FindByName("Anna"));
            const Bytes data(GameDataSize, 0xA1);
            EXPECT_EQ(users.WriteUser("Anna", data.data()), NoLogBackupName);
            EXPECT_EQ(users.AppendResult(data.data(), 1), NoLogBackupName);
            EXPECT_EQ(ReadAll("utenti.dat"), log);
        }
        // What held a backup name stays as it was.
        EXPECT_EQ(fs::is_directory("utenti.bak"), c.Plant == cases[0].Plant);
        if (c.Plant == cases[1].Plant) {
            EXPECT_TRUE(fs::is_symlink("utenti.bak"));
            EXPECT_EQ(fs::read_symlink("utenti.bak"), "nowhere");
        }
        if (c.Plant == cases[2].Plant) {
            EXPECT_EQ(ReadAll("UTENTI.BAK"), Bytes{1});
        }
        ::chmod(".", 0700);
    }
}

// A log cut inside its last entry (a power loss during an append, a partial copy back) gets
// no entry after the cut, where it would be read as the cut entry's rest: the cut tail is kept
// under the first free backup name of the log, never written over, and the entry follows the
// last whole one. When no backup name is free, nothing is written and the log stays.
TEST_F(UserFileTest, AnEntryGoesAfterTheLastWholeOneAndACutTailIsKeptAside) {
    const Bytes whole = Cat({DatHeader, LogEntry(1, {1, 2, 3}), LogEntry(2, {})});
    const Bytes entry = LogEntry(2, {2, 1, 'x'});
    struct Case {
        const char* What;
        Bytes Tail;
        int Taken;          // backup names taken before: utenti.bak, .b01, ...
        const char* KeptAs; // "" when nothing is kept
        int Code;
    };
    const Bytes payloadCut = {1, 0, 17, 0, 2, 9, 'u'};
    const Bytes headerCut = {1, 0, 17};
    const Case cases[] = {
        {"a whole log", {}, 0, "", 0},
        {"cut inside a payload", payloadCut, 0, "utenti.bak", 0},
        {"cut inside a header", headerCut, 0, "utenti.bak", 0},
        {"cut, with a backup of before", payloadCut, 1, "utenti.b01", 0},
        {"cut, with every backup name taken", payloadCut, MaxUserLogBackups + 1, "",
         NoLogBackupName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        for (const auto& e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        MakeAnnaAndLuca();
        for (int n = 0; n < c.Taken; ++n)
            WriteAll(UserLogBackupName("UTENTI", n).Str(), Bytes{static_cast<uint8_t>(n)});
        const Bytes log = Cat({whole, c.Tail});
        WriteAll("utenti.dat", log);
        const std::vector<std::string> before = FolderEntries();
        TUserFile users("UTENTI", GameDataSize);
        ASSERT_TRUE(users.FindByName("Luca"));
        EXPECT_EQ(users.AppendResult(entry.data() + 4, 3), c.Code);
        for (int n = 0; n < c.Taken; ++n)
            EXPECT_EQ(ReadAll(UserLogBackupName("UTENTI", n).Str()),
                      Bytes{static_cast<uint8_t>(n)});
        if (c.Code != 0) {
            EXPECT_EQ(ReadAll("utenti.dat"), log);
            EXPECT_EQ(FolderEntries(), before);
            continue;
        }
        EXPECT_EQ(ReadAll("utenti.dat"), Cat({whole, entry}));
        std::vector<std::string> after = before;
        if (*c.KeptAs) {
            EXPECT_EQ(ReadAll(c.KeptAs), c.Tail);
            after.push_back(c.KeptAs);
            std::sort(after.begin(), after.end());
        }
        EXPECT_EQ(FolderEntries(), after);
        // The next entry follows the last one.
        EXPECT_EQ(users.AppendResult(entry.data() + 4, 3), 0);
        EXPECT_EQ(ReadAll("utenti.dat"), Cat({whole, entry, entry}));
        EXPECT_EQ(FolderEntries(), after);
    }
}

// What a reader of the log took: the whole entries, where and why it stopped.
struct LogRead {
    bool SignatureOk = false;
    std::vector<std::pair<uint16_t, Bytes>> Entries;
    TLogStop Stop = TLogStop::None;
    uint16_t StopId = 0; // the id the reader holds when it stopped
    int64_t WholeEnd = 0;
};

LogRead ReadLog(const std::string& name, uint16_t limit = UINT16_MAX) {
    TDiskStream dat(name, stOpenRead);
    TLogReader log(dat);
    LogRead r;
    r.SignatureOk = log.SignatureOk();
    while (log.Next(limit))
        r.Entries.emplace_back(log.Id, Bytes(log.Payload.begin(), log.Payload.end()));
    // Once stopped, it stays stopped.
    EXPECT_FALSE(log.Next(limit));
    r.Stop = log.Stop;
    r.StopId = log.Id;
    r.WholeEnd = log.WholeEnd();
    EXPECT_EQ(log.StoppedShort(), r.Stop != TLogStop::End);
    return r;
}

// The one reader of the log: whole entries in order, then the end or the first entry it cannot
// take, with the end of the last whole entry.
TEST_F(UserFileTest, TheLogReaderTakesWholeEntriesAndTellsWhereAndWhyItStopped) {
    const Bytes two = Cat({DatHeader, LogEntry(1, {1, 2, 3}), LogEntry(2, {})});
    const std::vector<std::pair<uint16_t, Bytes>> twoEntries = {{1, {1, 2, 3}}, {2, {}}};
    const auto size = [](const Bytes& b) { return static_cast<int64_t>(b.size()); };
    struct Case {
        const char* What;
        Bytes File;
        uint16_t Limit;
        bool SignatureOk;
        std::vector<std::pair<uint16_t, Bytes>> Entries;
        TLogStop Stop;
        uint16_t StopId;
        int64_t WholeEnd;
    } cases[] = {
        {"a whole log", two, UINT16_MAX, true, twoEntries, TLogStop::End, 2, size(two)},
        {"no entries", DatHeader, UINT16_MAX, true, {}, TLogStop::End, 0, 4},
        {"another signature",
         Cat({{'D', 'A', 'X', 0x1A}, LogEntry(7, {7})}),
         UINT16_MAX,
         false,
         {{7, {7}}},
         TLogStop::End,
         7,
         9},
        {"cut inside the signature",
         {'D', 'A', 'T'},
         UINT16_MAX,
         false,
         {},
         TLogStop::HeaderCut,
         0,
         0},
        {"a header cut short", Cat({two, {3, 0, 9}}), UINT16_MAX, true, twoEntries,
         TLogStop::HeaderCut, 2, size(two)},
        {"a payload cut short", Cat({two, {3, 0, 9, 0, 1, 2}}), UINT16_MAX, true, twoEntries,
         TLogStop::PayloadCut, 3, size(two)},
        {"an entry longer than the limit", Cat({two, LogEntry(4, Bytes(4, 4)), LogEntry(5, {})}), 3,
         true, twoEntries, TLogStop::TooLong, 4, size(two)},
        {"an entry as long as the limit",
         Cat({two, LogEntry(4, Bytes(3, 4))}),
         3,
         true,
         {{1, {1, 2, 3}}, {2, {}}, {4, {4, 4, 4}}},
         TLogStop::End,
         4,
         size(two) + 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        WriteAll("utenti.dat", c.File);
        const LogRead r = ReadLog("utenti.dat", c.Limit);
        EXPECT_EQ(r.SignatureOk, c.SignatureOk);
        EXPECT_EQ(r.Entries, c.Entries);
        EXPECT_EQ(r.Stop, c.Stop);
        EXPECT_EQ(r.StopId, c.StopId);
        EXPECT_EQ(r.WholeEnd, c.WholeEnd);
    }
}

// Entries of every length around the ends of the 64 KiB blocks, the longest among them, each
// taken whole and in order; a file that shrank after it was opened cannot be read.
TEST_F(UserFileTest, TheLogReaderTakesEntriesAcrossItsBlocksAndStopsWhereTheFileCannotBeRead) {
    Bytes file = DatHeader;
    std::vector<std::pair<uint16_t, Bytes>> entries;
    const auto add = [&](size_t len) {
        const auto id = static_cast<uint16_t>(entries.size() + 1);
        Bytes payload(len);
        for (size_t i = 0; i < len; ++i)
            payload[i] = static_cast<uint8_t>(id + i);
        const Bytes entry = LogEntry(id, payload);
        file.insert(file.end(), entry.begin(), entry.end());
        entries.emplace_back(id, payload);
    };
    add(65535); // the longest entry, across the first block's end
    while (file.size() < 3 * 65536)
        add(entries.size() % 23); // short ones, across the next blocks' ends in every way
    add(65535);
    WriteAll("utenti.dat", file);
    const LogRead r = ReadLog("utenti.dat");
    EXPECT_TRUE(r.Entries == entries) << r.Entries.size() << " entries of " << entries.size();
    EXPECT_EQ(r.Stop, TLogStop::End);
    EXPECT_EQ(r.WholeEnd, static_cast<int64_t>(file.size()));

    TDiskStream dat("utenti.dat", stOpen);
    ASSERT_EQ(::ftruncate(dat.Handle, 70000), 0);
    TLogReader log(dat);
    ASSERT_FALSE(log.Next());
    EXPECT_EQ(log.Stop, TLogStop::Unreadable);
    EXPECT_EQ(WholeLogEntriesEnd(dat), -1);
}

// A log of more than 64 KiB, which the register reads a block at a time: an entry whose header
// or payload crosses from one block into the next is read whole wherever it lies, by the walk
// to the last whole entry (where an append goes), by the ids a new user passes over and by the
// deletion of a user's results.
TEST_F(UserFileTest, EntriesAcrossTheLogsBlocksAreReadWhole) {
    // Entries of id 1 filling the log up to At, where the next entry begins.
    const auto FilledUpTo = [](size_t at) {
        const size_t first = 40000;
        return Cat({DatHeader, LogEntry(1, Bytes(first, 0x11)),
                    LogEntry(1, Bytes(at - DatHeader.size() - 4 - first - 4, 0x22))});
    };
    const Bytes entry = LogEntry(2, {2, 1, 'x'});
    const Bytes last = LogEntry(3, {2, 1, 'y'});
    const Bytes appended = LogEntry(1, {2, 1, 'z'});
    // Every place of the entry's header around 65536 bytes from the file's start or from the
    // first entry's: before, across and after the end of a block.
    for (size_t at = 65526; at <= 65546; ++at) {
        SCOPED_TRACE("entry at " + std::to_string(at));
        for (const auto& e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        WriteAll("utenti.ana",
                 Cat({AnaHeader(GameDataSize), UserRecord(1, "Anna", 0xA1, GameDataSize)}));
        const Bytes whole = Cat({FilledUpTo(at), entry, last});
        const Bytes cut = {4, 0, 9, 0, 2}; // an entry of id 4 cut short
        WriteAll("utenti.dat", Cat({whole, cut}));
        TUserFile users("UTENTI", GameDataSize);
        // Ids 2 and 3 have entries, so a new user takes 5 (4 is named by the cut entry).
        EXPECT_FALSE(users.FindByName("Nuovo"));
        EXPECT_EQ(users.CurrentId, 5);
        ASSERT_TRUE(users.FindByName("Anna"));
        ASSERT_EQ(users.AppendResult(appended.data() + 4, 3), 0);
        // Compared whole, told by size: the log's bytes are too many to print.
        const Bytes log = ReadAll("utenti.dat");
        EXPECT_TRUE(log == Cat({whole, appended})) << log.size() << " bytes";
        EXPECT_EQ(ReadAll("utenti.bak"), cut);
        EXPECT_EQ(users.DeleteResults(2), 0);
        const Bytes left = ReadAll("utenti.dat");
        EXPECT_TRUE(left == Cat({FilledUpTo(at), last, appended})) << left.size() << " bytes";
    }
}

struct DamageCase {
    const char* Name;
    Bytes Ana;
    bool HasDat;
    Bytes Dat;
    uint16_t DataSize;
    const char* FileInMessage;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.Name;
}

class DamagedRegisterTest : public UserFileTest,
                            public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedRegisterTest, EndsTheProgramWithCode1NamingTheFile) {
    GTEST_FLAG_SET(death_test_style, "fast"); // the child keeps this test's folder
    const DamageCase& c = GetParam();
    WriteAll("utenti.ana", c.Ana);
    if (c.HasDat) WriteAll("utenti.dat", c.Dat);
    const std::string pattern = std::string("^[^\n]*") + c.FileInMessage + "[^\n]*\n$";
    EXPECT_EXIT(TUserFile("UTENTI", c.DataSize), ::testing::ExitedWithCode(1), pattern);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRegisterTest,
    ::testing::Values(
        DamageCase{"BadAnaSignature",
                   {'A', 'N', 'B', 0x1A, 0x38, 0x02},
                   true,
                   DatHeader,
                   568,
                   "UTENTI\\.ANA"},
        DamageCase{"AnaShorterThanSignature", {'A', 'N'}, true, DatHeader, 568, "UTENTI\\.ANA"},
        DamageCase{
            "AnaWithoutDataSize", {'A', 'N', 'A', 0x1A}, true, DatHeader, 568, "UTENTI\\.ANA"},
        DamageCase{"OtherDataSize", AnaHeader(568), true, DatHeader, 500, "UTENTI\\.ANA"},
        DamageCase{
            "BadDatSignature", AnaHeader(568), true, {'D', 'A', 'X', 0x1A}, 568, "UTENTI\\.DAT"},
        // An empty log is no damage (it counts as missing); one cut inside its signature is.
        DamageCase{
            "DatShorterThanSignature", AnaHeader(568), true, {'D', 'A'}, 568, "UTENTI\\.DAT"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.Name); });

} // namespace
