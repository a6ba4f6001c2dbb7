// The users menu through scripted input: choosing a user (name and settings become the current
// ones), saving the current name and settings, deleting users with their results.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"
#include "game/results.h"
#include "game/users.h"
#include "support/settings_ranges.h"
#include "support/small_disk.h"
#include "support/users_fixture.h"
#include "toolkit/liblist.h"

using zefotest::GameStart;
using zefotest::MenuRunFixture;
using zefotest::Result;
using zefotest::UsersFixture;

namespace {

TUserSettings SettingsOf(uint16_t kind, const std::string& exercise, int32_t scan) {
    TUserSettings s;
    s.GameKind = kind;
    s.Exercise(kind) = ShortString(exercise);
    s.ScanTime = scan;
    return s;
}

bool SameSettings(const TUserSettings& a, const TUserSettings& b) {
    return a.ToBytes() == b.ToBytes();
}

} // namespace

class UsersMenu : public MenuRunFixture<TUsersMenu> {
protected:
    uint16_t Anna = 0, Luca = 0, Marco = 0;
    TUserSettings AnnaSettings = SettingsOf(2, "TIRO", 25);
    TUserSettings LucaSettings = SettingsOf(1, "PALLE", 40);

    void SetUp() override {
        MenuRunFixture::SetUp();
        Anna = AddUser("Anna", AnnaSettings);
        Luca = AddUser("Luca", LucaSettings);
        Marco = AddUser("Marco", TUserSettings());
        WriteLog({{Anna, Result(2, "a")},
                  {Luca, Result(2, "l")},
                  {Anna, Result(3, "b")},
                  {Marco, GameStart("X", 1, 1, 1, 2024, 1, 1)}});
    }
};

TEST_F(UsersMenu, ButtonsAndListDialogLayout) {
    auto* m = new TUsersMenu();
    EXPECT_EQ(m->Bounds.X1, 185);
    EXPECT_EQ(m->Bounds.Y1, 78);
    EXPECT_EQ(m->Bounds.X2, 310);
    EXPECT_EQ(m->Bounds.Y2, 142);
    std::vector<TMenuButton*> buttons;
    m->ForEach([&](TView* v) {
        if (auto* b = dynamic_cast<TMenuButton*>(v)) buttons.push_back(b);
    });
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(m->Current, buttons[0]);
    const uint16_t keys[3] = {'S', 'R', 'E'};
    const uint16_t commands[3] = {cmSelectUser, cmSave, cmDeleteUser};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->Bounds.Y1, 92 + 15 * i);
        EXPECT_EQ(buttons[i]->HotKey, keys[i]);
        EXPECT_EQ(buttons[i]->Command, commands[i]);
    }
    delete m;

    uint16_t count = 0;
    auto* d = new TUserListDialog(count);
    EXPECT_EQ(d->Bounds.X1, 12);
    EXPECT_EQ(d->Bounds.Y2, 190);
    EXPECT_EQ(d->Current, d->ListBox);
    EXPECT_EQ(d->ListBox->Bounds.X1, 22);
    EXPECT_EQ(d->ListBox->Bounds.Y1, 30);
    EXPECT_EQ(d->ListBox->Bounds.X2, 205);
    EXPECT_EQ(d->Focused, 1);
    auto* ok = dynamic_cast<TPushButton*>(d->Last);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->Bounds.X1, 112);
    EXPECT_EQ(ok->Bounds.Y1, 166);
    EXPECT_EQ(ok->Command, cmSelected);
    EXPECT_EQ(ok->HotKey, 0);
    EXPECT_EQ(d->Names->Count, 3);
    delete d;
    EXPECT_EQ(count, 3);
}

TEST_F(UsersMenu, ChosenUserBringsNameAndSettings) {
    UserName = ShortString("Ospite");
    Type("sDE?EX"); // the list, Luca, the notice, back in the menu
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{"Utente scelto:|Luca"});
    EXPECT_EQ(UserName.Get().Str(), "Luca");
    EXPECT_TRUE(SameSettings(Settings, LucaSettings));
}

TEST_F(UsersMenu, OkButtonChoosesTheFocusedUserToo) {
    Script.Char('s').Hold(2).Click(150, 175).Hold(2).Enter().Hold(2).Esc();
    RunMenu();
    EXPECT_EQ(UserName.Get().Str(), "Anna");
    EXPECT_TRUE(SameSettings(Settings, AnnaSettings));
}

TEST_F(UsersMenu, EscLeavesTheCurrentUserAsItWas) {
    UserName = ShortString("Ospite");
    Type("sDXX");
    RunMenu();
    EXPECT_EQ(UserName.Get().Str(), "Ospite");
    EXPECT_TRUE(SameSettings(Settings, TUserSettings()));
}

// A name is saved without blanks at its ends (a switch on the space bar types them) and
// matches a registered one without regard to them and to letter case.
TEST_F(UsersMenu, SaveReplacesTheUserWhoseNameMatchesWithoutBlanksAndCase) {
    struct Case {
        const char* name;
        const char* kept;               // the name as saved and told
        std::vector<std::string> names; // the register afterwards
        const char* stored;             // the name whose record holds the settings
    } cases[] = {
        {"luca  ", "luca", {"Anna", "luca", "Marco"}, "Luca"},
        {"ANNA", "ANNA", {"ANNA", "luca", "Marco"}, "anna"},
        {"   Giulia", "Giulia", {"ANNA", "luca", "Marco", "Giulia"}, "Giulia"},
        {" giulia ", "giulia", {"ANNA", "luca", "Marco", "giulia"}, "Giulia"},
    };
    int32_t scan = 5;
    for (const auto& c : cases) {
        UserName = ShortString(c.name);
        Settings = SettingsOf(2, "NUOVO", scan);
        Seen.clear();
        Type("r?EX");
        RunMenu();
        EXPECT_EQ(Seen, std::vector<std::string>{std::string("Utente registrato:|") + c.kept});
        EXPECT_EQ(UserName.Get(), ShortString(c.kept));
        EXPECT_EQ(RegisteredNames(), c.names) << c.name;
        EXPECT_EQ(StoredSettings(c.stored).ScanTime, scan) << c.name;
        scan += 5;
    }
    // Ids stay with their users; the new one gets the next id.
    TUserFile users(UserFileBase, TUserSettings::ByteSize);
    ASSERT_TRUE(users.FindByName("giulia"));
    EXPECT_EQ(users.CurrentId, 4);
    ASSERT_TRUE(users.FindByName("luca"));
    EXPECT_EQ(users.CurrentId, Luca);
}

TEST_F(UsersMenu, SaveWithoutANameOnlyTellsToWriteOne) {
    for (const char* name : {"", "   "}) {
        UserName = ShortString(name);
        Seen.clear();
        Type("r?EX");
        RunMenu();
        EXPECT_EQ(Seen, std::vector<std::string>{"Un momento!|Scrivi prima il tuo nome."});
        EXPECT_EQ(RegisteredNames().size(), 3u);
    }
}

TEST_F(UsersMenu, SaveIntoAFolderThatCannotBeWrittenCanBeCancelled) {
    DataFolder = "manca/"; // no such folder: the probe fails with code 2
    UserName = ShortString("Giulia");
    Type("r?aX"); // the retry question: cancel
    RunMenu();
    ASSERT_EQ(Seen.size(), 1u);
    EXPECT_EQ(Seen[0], "File mancante");
    EXPECT_EQ(RegisteredNames().size(), 3u);
}

// On a full disk saving and deleting a user cannot be written: each says so with the reason,
// and the register keeps every user as before.
TEST_F(UsersMenu, WritesThatAFullDiskRefusesAreToldAndChangeNothing) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    UserFileBase = disk.Path + "/UTENTI";
    DataFolder = disk.Path + "/";
    // Six users: the register's 4096-byte page has room for only part of a seventh.
    const std::vector<std::string> names = {"Anna", "Bea", "Carlo", "Dario", "Ezio", "Flavia"};
    for (const std::string& name : names)
        AddUser(name, AnnaSettings);
    const std::string ana = TempFolder::Read(disk.Path + "/utenti.ana");
    ASSERT_EQ(ana.size(), 6 + 6 * 591u);
    const std::string dat = TempFolder::Read(disk.Path + "/utenti.dat");
    UserName = ShortString("Giulia");
    disk.Fill();
    Type("r?E");      // save Giulia: the notice, OK
    Type("eE?s?EXX"); // delete Anna: the question, yes, the notice, OK; close the list, the menu
    RunMenu();
    EXPECT_EQ(Seen,
              (std::vector<std::string>{"Utente non registrato|Disco pieno", "Elimino l'utente?",
                                        "Cancellazione non riuscita|Disco pieno"}));
    EXPECT_EQ(TempFolder::Read(disk.Path + "/utenti.ana"), ana);
    EXPECT_EQ(TempFolder::Read(disk.Path + "/utenti.dat"), dat);
    EXPECT_EQ(RegisteredNames(), names);
    // Named on stderr at the end, once each: the user who was not saved, and the results, which
    // a deletion removes first.
    const auto noted = TakeWriteFailures();
    ASSERT_EQ(noted.size(), 2u);
    EXPECT_EQ(noted[0].first, UserFileBase + ".ANA");
    EXPECT_EQ(noted[0].second, ENOSPC);
    EXPECT_EQ(noted[1].first, UserFileBase + ".DAT");
    EXPECT_EQ(noted[1].second, ENOSPC);
}

// A deletion on a full disk fails and is told; the teacher frees space while the list is open,
// and the same deletion succeeds. The end names no file as not saved: the last write of each
// succeeded.
TEST_F(UsersMenu, ADeletionThatSucceedsAfterAFailureLeavesNoFileNamedAsNotSaved) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    UserFileBase = disk.Path + "/UTENTI";
    DataFolder = disk.Path + "/";
    const uint16_t anna = AddUser("Anna", AnnaSettings);
    AddUser("Luca", LucaSettings);
    TempFolder::Write(disk.Path + "/utenti.dat", zefotest::DatBytes({{anna, Result(2, "a")}}));
    disk.Fill();
    Type("eE?s?E"); // Anna: the question, yes, the notice, OK
    Script.Call([&] { disk.Free(); });
    Type("E?s?XX"); // Anna again: the question, yes, no notice; close the list and the menu
    RunMenu();
    EXPECT_EQ(Seen, (std::vector<std::string>{"Elimino l'utente?",
                                              "Cancellazione non riuscita|Disco pieno",
                                              "Elimino l'utente?", ""}));
    EXPECT_EQ(RegisteredNames(), std::vector<std::string>{"Luca"});
    EXPECT_FALSE(UserHasResults(anna));
    EXPECT_TRUE(TakeWriteFailures().empty());
}

TEST_F(UsersMenu, DeletedUserGoesWithResultsAndTheLastDeletionClosesTheList) {
    UserName = ShortString("Anna");
    Settings = AnnaSettings;
    // Anna: the question, yes. The list now shows Luca and Marco; delete both.
    Type("eE?s");
    Type("E?sE?s?X");
    RunMenu();
    EXPECT_EQ(Seen, (std::vector<std::string>{"Elimino l'utente?", "Elimino l'utente?",
                                              "Elimino l'utente?", ""}));
    EXPECT_TRUE(RegisteredNames().empty());
    EXPECT_FALSE(UserHasResults(Anna));
    EXPECT_FALSE(UserHasResults(Luca));
    EXPECT_FALSE(UserHasResults(Marco));
    // The current user stays as it was.
    EXPECT_EQ(UserName.Get().Str(), "Anna");
    EXPECT_TRUE(SameSettings(Settings, AnnaSettings));
}

TEST_F(UsersMenu, DeleteOnlyTheChosenUserAndKeepTheOthersResults) {
    uint16_t left = 99;
    Type("eDE?s"); // Luca
    Script.Call([&] {
        auto* list = dynamic_cast<TUserDeleteDialog*>(Top(Menu));
        ASSERT_NE(list, nullptr);
        left = list->Names->Count;
        EXPECT_EQ(list->Focused, 2); // now Marco's row
    });
    Type("XX");
    RunMenu();
    EXPECT_EQ(left, 2);
    EXPECT_EQ(Seen, std::vector<std::string>{"Elimino l'utente?"});
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Anna", "Marco"}));
    EXPECT_TRUE(UserHasResults(Anna));
    EXPECT_FALSE(UserHasResults(Luca));
    EXPECT_TRUE(UserHasResults(Marco));
}

TEST_F(UsersMenu, DeleteAnsweredNoChangesNothing) {
    Type("eEnXX");
    RunMenu();
    EXPECT_EQ(RegisteredNames().size(), 3u);
    EXPECT_TRUE(UserHasResults(Anna));
}

TEST_F(UsersMenu, EmptyRegisterGivesANoticeInsteadOfAList) {
    std::remove("utenti.ana");
    Type("s?Ee?EX");
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>(2, "Attenzione!|Nessun utente registrato."));
}

namespace {

// The id of a registered user, 0 when the name is not in the register.
uint16_t IdOf(const std::string& name) {
    TUserFile users(UserFileBase, TUserSettings::ByteSize);
    return users.FindByName(name) ? users.CurrentId : 0;
}

} // namespace

// A deletion stopped half-way by a replacement that cannot be renamed into place: the notice
// says what happened (nothing, or the results deleted with the user still listed), the user
// stays in the list, and Giulia, registered next, is shown no results of the deleted user
// (Marco, the last one, whose id a new user would take).
TEST_F(UsersMenu, ADeletionThatCannotReplaceAFileLeavesNoResultsToTheNextUser) {
    struct Case {
        const char* pinned;     // the file whose replacement fails
        bool marcoKeepsResults; // the results are deleted first; a failure there stops all
        const char* notice;
    } cases[] = {
        {"utenti.dat", true, "Cancellazione non riuscita|"},
        {"utenti.ana", false, "Risultati cancellati, nome in elenco|"},
    };
    const std::string ana = TempFolder::Read("utenti.ana");
    const std::string dat = TempFolder::Read("utenti.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pinned);
        TempFolder::Write("utenti.ana", ana);
        TempFolder::Write("utenti.dat", dat);
        {
            PinnedFile pin(std::filesystem::absolute(c.pinned).string());
            if (!pin.Pinned()) GTEST_SKIP() << "skipped: a file cannot be bind-mounted here";
            UserName = ShortString("Giulia");
            Seen.clear();
            Type("eDDE?s?EX"); // Marco: the question, yes, the notice; close the list
            Type("r?EX");      // save Giulia, the notice; close the menu
            RunMenu();
        }
        ASSERT_EQ(Seen.size(), 3u);
        EXPECT_EQ(Seen[0], "Elimino l'utente?");
        EXPECT_EQ(Seen[1].rfind(c.notice, 0), 0u) << Seen[1];
        EXPECT_EQ(Seen[2], "Utente registrato:|Giulia");
        EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Anna", "Luca", "Marco", "Giulia"}));
        EXPECT_EQ(UserHasResults(Marco), c.marcoKeepsResults);
        const uint16_t giulia = IdOf("Giulia");
        EXPECT_NE(giulia, 0);
        EXPECT_FALSE(UserHasResults(giulia));
        EXPECT_TRUE(UserHasResults(Anna));
        EXPECT_TRUE(UserHasResults(Luca));
        (void)TakeWriteFailures();
    }
}

// A user without results whose record cannot be removed: nothing was deleted, and the notice
// says only that the deletion failed.
TEST_F(UsersMenu, AUserWithoutResultsWhoseDeletionFailsIsToldAsNothingDeleted) {
    AddUser("Giulia", TUserSettings());
    PinnedFile pin(std::filesystem::absolute("utenti.ana").string());
    if (!pin.Pinned()) GTEST_SKIP() << "skipped: a file cannot be bind-mounted here";
    Type("eDDDE?s?EXX"); // Giulia: the question, yes, the notice; close the list, the menu
    RunMenu();
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[1], "Cancellazione non riuscita|File in uso"); // EBUSY: the file's own
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Anna", "Luca", "Marco", "Giulia"}));
    (void)TakeWriteFailures();
}

// A program killed between the two replacements of a deletion leaves one of two states: the
// results gone and the user still listed (this program's order), or the user gone and the
// results still in the log (an older program's order, or a register copied from elsewhere).
// A new user never takes an id that the log still holds: Giulia's report is empty either way.
TEST_F(UsersMenu, ANewUserAfterADeletionCutShortSeesNoResultsButHisOwn) {
    struct Case {
        const char* name;
        bool usersReplaced, logReplaced; // which files the deletion had replaced
        std::vector<std::string> names;  // the register after Giulia is saved
    } cases[] = {
        {"killed after the results", false, true, {"Anna", "Luca", "Marco", "Giulia"}},
        {"killed after the users", true, false, {"Anna", "Luca", "Giulia"}},
    };
    const std::string ana = TempFolder::Read("utenti.ana");
    const std::string dat = TempFolder::Read("utenti.dat");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder::Write("utenti.ana", ana);
        TempFolder::Write("utenti.dat", dat);
        {
            TUserFile users(UserFileBase, TUserSettings::ByteSize);
            if (c.logReplaced) {
                ASSERT_EQ(users.DeleteResults(Marco), 0);
            }
            if (c.usersReplaced) {
                ASSERT_EQ(users.DeleteUser(Marco), 0);
            }
        }
        UserName = ShortString("Giulia");
        Seen.clear();
        Type("r?EX");
        RunMenu();
        EXPECT_EQ(Seen, std::vector<std::string>{"Utente registrato:|Giulia"});
        EXPECT_EQ(RegisteredNames(), c.names);
        const uint16_t giulia = IdOf("Giulia");
        EXPECT_NE(giulia, 0);
        EXPECT_NE(giulia, Marco);
        EXPECT_FALSE(UserHasResults(giulia));
        int writeError = 0;
        EXPECT_FALSE(WriteResultsReport(giulia, 0, "Giulia", writeError));
        EXPECT_EQ(writeError, 0);
    }
}

// The results kept in a shared folder through a link another user owns: deleting a user is
// refused with the program's notice, before anything is written, and the link, the file it leads
// to and the register stay as they were.
TEST_F(UsersMenu, ADeletionThroughAnotherUsersLinkIsRefusedWithTheNotice) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: giving a link to another user needs root";
    char pattern[] = "/tmp/zefo-shared-XXXXXX";
    const std::string shared = mkdtemp(pattern);
    const std::string target = shared + "/utenti.dat";
    std::filesystem::rename("utenti.dat", target);
    std::filesystem::create_symlink(target, "utenti.dat");
    ASSERT_EQ(::lchown("utenti.dat", 65534, 65534), 0);
    const std::string log = TempFolder::Read(target);

    Type("eDDE?s?EXX"); // Marco: the question, yes, the notice; close the list, the menu
    RunMenu();
    ASSERT_EQ(Seen.size(), 2u);
    EXPECT_EQ(Seen[1].rfind("Cancellazione non riuscita|", 0), 0u) << Seen[1];
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Anna", "Luca", "Marco"}));
    EXPECT_TRUE(std::filesystem::is_symlink("utenti.dat"));
    EXPECT_EQ(TempFolder::Read(target), log);
    const auto noted = TakeWriteFailures();
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].second, ForeignLinkError);
    std::filesystem::remove_all(shared);
}

// A user's record of random bytes (a register damaged on the disk, written by another program)
// brings settings within their ranges when the user is chosen, as MENU.CFG's do.
TEST_F(UsersMenu, AChosenUserWithARecordOfRandomBytesBringsSettingsWithinTheirRanges) {
    {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        users.FindByName("Rita");
        const auto data = zefotest::RandomBytes(7, TUserSettings::ByteSize);
        ASSERT_EQ(users.WriteUser("Rita", data.data()), 0);
    }
    for (const uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        {
            TUserFile users(UserFileBase, TUserSettings::ByteSize);
            ASSERT_TRUE(users.FindByName("Rita"));
            const auto data = zefotest::RandomBytes(seed, TUserSettings::ByteSize);
            ASSERT_EQ(users.WriteUser("Rita", data.data()), 0);
        }
        Settings = TUserSettings();
        Seen.clear();
        Type("sDDDE?EX"); // the list, Rita, the notice, back in the menu
        RunMenu();
        EXPECT_EQ(Seen, std::vector<std::string>{"Utente scelto:|Rita"});
        zefotest::ExpectSettingsWithinRanges(Settings);
    }
}

// A name stored with control characters is listed and chosen without them, and the user's own
// settings come with it.
TEST_F(UsersMenu, ANameStoredWithControlCharactersIsListedAndChosenWithoutThem) {
    {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        users.FindByName("Rita");
        const auto data = AnnaSettings.ToBytes();
        ASSERT_EQ(users.WriteUser("Ri\x01t\x7F" "a\x1B\x9F", data.data()), 0);
    }
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Anna", "Luca", "Marco", "Rita"}));
    Type("sDDDE?EX");
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{"Utente scelto:|Rita"});
    EXPECT_EQ(UserName.Get().Str(), "Rita");
    EXPECT_TRUE(SameSettings(Settings, AnnaSettings));
}
