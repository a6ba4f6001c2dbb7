// The results report in both layouts, the log readers with damaged logs, and the results menu:
// viewing, printing through a fake spooler with the retry question, deleting results.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/liberror.h"
#include "game/results.h"
#include "game/users.h"
#include "support/not_a_file.h"
#include "support/small_disk.h"
#include "support/users_fixture.h"
#include "toolkit/libviewer.h"

using zefotest::Aborted;
using zefotest::GameStart;
using zefotest::LogEntry;
using zefotest::MenuRunFixture;
using zefotest::Result;
using zefotest::UsersFixture;

namespace {

std::string Expected(const std::string& name) {
    return TempFolder::Read(std::string(ZEFO_SOURCE_DIR) + "/tests/game/expected/" + name);
}

// Anna (id 1) has a result before any game start, a balloon game with three results and an
// aborted end, and a shooting-range game; Luca's entries lie in between.
std::vector<LogEntry> TwoGamesLog() {
    return {
        {1, Result(2, "CANE")},
        {2, GameStart("ALTRO", 1, 1, 1, 2020, 1, 1)},
        {1, GameStart("PALLE1", 1, 7, 3, 2024, 9, 5)},
        {1, Result(2, "gatto")},
        {1, Result(3, "topo")},
        {1, Result(4, "casa")},
        {1, Aborted()},
        {1, GameStart("TIRO", 2, 25, 12, 2023, 16, 30)},
        {2, Result(2, "x")},
        {1, Result(5, "sole")},
        {1, Result(2, "mare")},
    };
}

// A log of Records entries: Anna's games of the two-games log over and over, Luca's entries
// among them.
std::vector<LogEntry> LongLog(size_t records) {
    const std::vector<LogEntry> games = TwoGamesLog();
    std::vector<LogEntry> log;
    for (size_t i = 0; i < records; ++i)
        log.push_back(games[i % games.size()]);
    return log;
}

// Counts the opens of a file as the kernel reports them (inotify), whoever opens it and however.
class OpenCounter {
public:
    explicit OpenCounter(const std::string& path)
        : Fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          // Opens and closes alternate, so no two events in a row are alike and merged.
          Watch(inotify_add_watch(Fd, path.c_str(), IN_OPEN | IN_CLOSE_NOWRITE)) {}
    ~OpenCounter() { close(Fd); }
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    bool Watching() const { return Fd >= 0 && Watch >= 0; }
    // The opens since the last call; LONG_MAX when there were more than the kernel queues.
    long Opens() {
        long opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t n; (n = read(Fd, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW) return LONG_MAX;
                if (e->mask & IN_OPEN) ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        return opens;
    }

private:
    int Fd;
    int Watch;
};

// While it lives, an end of the program (a fatal error, ExitProgram) throws instead of ending
// the test program after running the exit chain: a test of code that must go on then fails
// alone, with the end's line on standard error, and the other tests still run.
class ProgramEndFailsTheTest {
public:
    ProgramEndFailsTheTest() { Previous = SetExitProc(&Throw); }
    ~ProgramEndFailsTheTest() {
        if (GetExitProc() == &Throw) SetExitProc(Previous);
    }
    ProgramEndFailsTheTest(const ProgramEndFailsTheTest&) = delete;
    ProgramEndFailsTheTest& operator=(const ProgramEndFailsTheTest&) = delete;

private:
    static inline ExitProc Previous = nullptr;
    static void Throw() {
        SetExitProc(Previous);
        throw std::runtime_error("the program ended where it must go on");
    }
};

} // namespace

class Report : public UsersFixture {
protected:
    void SetUp() override {
        UsersFixture::SetUp();
        AddUser("Anna", Settings);
        AddUser("Luca", Settings);
    }
    static std::string Written() { return TempFolder::Read("TEMP.$$$"); }
    // Writes a report that is expected to be written whole.
    static bool WriteReport(uint16_t id, uint16_t mode, const ShortString& name) {
        int error = -1;
        const bool found = WriteResultsReport(id, mode, name, error);
        EXPECT_EQ(error, 0);
        return found;
    }
};

TEST_F(Report, TwoGamesInBothLayoutsMatchTheExpectedFiles) {
    WriteLog(TwoGamesLog());
    EXPECT_TRUE(WriteReport(1, ReportScreen, "Anna"));
    EXPECT_EQ(Written(), Expected("report_screen.txt"));
    EXPECT_TRUE(WriteReport(1, ReportPrint, "Anna"));
    EXPECT_EQ(Written(), Expected("report_print.txt"));
}

// Whatever stands at TEMP.$$$ when a report is written, the report is a file of its own: the
// register that a hard or a symbolic link shares with it stays whole, byte for byte, and a
// FIFO is replaced instead of waited on.
TEST_F(Report, TheReportNeverWritesIntoAFileLinkedAtItsName) {
    WriteLog(TwoGamesLog());
    const std::string ana = TempFolder::Read("utenti.ana");
    const struct {
        const char* What;
        void (*Plant)();
    } cases[] = {
        {"a hard link", [] { std::filesystem::create_hard_link("utenti.ana", "TEMP.$$$"); }},
        {"a symbolic link", [] { std::filesystem::create_symlink("utenti.ana", "TEMP.$$$"); }},
        {"a FIFO", [] { zefotest::PlantNotAFile(zefotest::TNotAFile::Fifo, "TEMP.$$$"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        c.Plant();
        zefotest::Deadline deadline;
        int error = -1;
        EXPECT_TRUE(WriteResultsReport(1, ReportScreen, "Anna", error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(Written(), Expected("report_screen.txt"));
        EXPECT_EQ(TempFolder::Read("utenti.ana"), ana);
        EXPECT_EQ(std::filesystem::hard_link_count("utenti.ana"), 1u);
        std::filesystem::remove("TEMP.$$$");
    }
}

TEST_F(Report, SmallLogsGiveTheirLines) {
    const std::string dashes(39, '-');
    struct Case {
        const char* what;
        std::vector<LogEntry> log;
        uint16_t mode;
        bool found;
        std::string text;
    } cases[] = {
        {"a game start without results: no column header",
         {{1, GameStart("ABC", 2, 1, 2, 2025, 0, 0)}},
         ReportScreen,
         true,
         "<C><K7>Risultati di:\n<C><K7>Anna\n\n<S><K7>Tiro a segno\n"
         "<S><K7>Esercizio      : ABC\n<S><K7>Data 01/02/2025 - ore 00:00\n"},
        {"one game and one correct answer, printed",
         {{1, GameStart("ABC", 1, 31, 12, 999, 23, 59)}, {1, Result(2, "sole")}},
         ReportPrint,
         true,
         "\n     Risultati di:\n     Anna\n\n     Palloncini\n     Esercizio      : ABC\n"
         "     Data 31/12/999 - ore 23:59\n     Giuste              Sbagliate\n     " +
             dashes + "\n     sole\n\n"},
        {"an aborted game keeps the header for the results after it",
         {{1, GameStart("A", 1, 1, 1, 2000, 1, 1)}, {1, Aborted()}, {1, Result(3, "no")}},
         ReportScreen,
         true,
         "<C><K7>Risultati di:\n<C><K7>Anna\n\n<S><K7>Palloncini\n"
         "<S><K7>Esercizio      : A\n<S><K7>Data 01/01/2000 - ore 01:01\n"
         "<S><K0>Partita interrotta\n<S><K7>Giuste              Sbagliate\n<S><K0>" +
             dashes + "\n<S><K0>                    no\n"},
        {"only other users' entries",
         {{2, Result(2, "x")}, {2, Aborted()}},
         ReportPrint,
         false,
         "\n     Risultati di:\n     Anna\n\n"},
        {"an empty log", {}, ReportScreen, false, "<C><K7>Risultati di:\n<C><K7>Anna\n"},
    };
    for (const auto& c : cases) {
        WriteLog(c.log);
        EXPECT_EQ(WriteReport(1, c.mode, "Anna"), c.found) << c.what;
        EXPECT_EQ(Written(), c.text) << c.what;
    }
}

TEST_F(Report, FieldsAreBoundToThePayloadActuallyRead) {
    // A text whose length byte claims more than the payload holds, a game start cut short,
    // an entry without payload, and a last entry cut off by the end of the file (not shown: it
    // is not whole).
    std::vector<uint8_t> claims = {2, 200, 'a', 'b', 'c'};
    std::vector<uint8_t> shortStart = {1, 8, 'P', 'Q', 'R'};
    auto bytes = zefotest::DatBytes({{1, shortStart}, {1, claims}, {1, {}}});
    // The last entry says 17 bytes, and the file ends 5 bytes later.
    bytes.insert(bytes.end(), {1, 0, 17, 0, 2, 9, 'u', 'n', 'o'});
    TempFolder::Write("utenti.dat", bytes);
    EXPECT_TRUE(WriteReport(1, ReportPrint, "Anna"));
    const std::string dashes(39, '-');
    EXPECT_EQ(Written(), "\n     Risultati di:\n     Anna\n\n     \n     Esercizio      : PQR\n"
                         "     Data 00/00/0 - ore 00:00\n     Giuste              Sbagliate\n"
                         "     " +
                             dashes + "\n     abc\n\n");
    EXPECT_TRUE(UserHasResults(1));
}

// A log of many blocks of the reader: entries of every length lie across the blocks' edges,
// and each of them comes in its place; a last entry cut short by the end of the file is not
// whole and is left out.
TEST_F(Report, ALogLargerThanAReadBlockGivesEveryEntryInOrder) {
    std::vector<LogEntry> log;
    std::string expected = "\n     Risultati di:\n     Anna\n     Giuste              Sbagliate\n"
                           "     " +
                           std::string(39, '-') + "\n";
    for (int i = 0; i < 20000; ++i) {
        const std::string word = std::string(static_cast<size_t>(i % 17), 'a') + std::to_string(i);
        log.push_back({1, Result(2, word.substr(0, 18))});
        expected += "     " + word.substr(0, 18) + "\n";
        if (i % 3 == 0) log.push_back({2, Result(2, "x")});
    }
    auto bytes = zefotest::DatBytes(log);
    ASSERT_GT(bytes.size(), 4u * 64 * 1024);
    bytes.insert(bytes.end(), {1, 0, 17, 0, 2, 9, 'f', 'i', 'n', 'e'});
    expected += "\n";
    TempFolder::Write("utenti.dat", bytes);
    EXPECT_TRUE(WriteReport(1, ReportPrint, "Anna"));
    EXPECT_EQ(Written(), expected);
    EXPECT_FALSE(UserHasResults(3));
}

TEST_F(Report, TypedTextIsEscapedForTheViewerOnlyInTheScreenLayout) {
    // A '<' in the name, the exercise or a word is the viewer's tag mark: the screen layout
    // doubles it, the print layout keeps the text as typed.
    WriteLog({{1, GameStart("p<q", 1, 1, 1, 2025, 0, 0)}, {1, Result(3, "x<y<<")}});
    EXPECT_TRUE(WriteReport(1, ReportScreen, "a<b"));
    const std::string dashes(39, '-');
    EXPECT_EQ(Written(), "<C><K7>Risultati di:\n<C><K7>a<<b\n\n<S><K7>Palloncini\n"
                         "<S><K7>Esercizio      : p<<q\n<S><K7>Data 01/01/2025 - ore 00:00\n"
                         "<S><K7>Giuste              Sbagliate\n<S><K0>" +
                             dashes + "\n<S><K0>                    x<<y<<<<\n");
    EXPECT_TRUE(WriteReport(1, ReportPrint, "a<b"));
    EXPECT_EQ(Written(), "\n     Risultati di:\n     a<b\n\n     Palloncini\n"
                         "     Esercizio      : p<q\n     Data 01/01/2025 - ore 00:00\n"
                         "     Giuste              Sbagliate\n     " +
                             dashes + "\n                         x<y<<\n\n");
}

TEST(TwoDigitsTest, KeepsTheFirstTwoDigitsAndPadsBelowTen) {
    struct Case {
        uint16_t n;
        const char* text;
    } cases[] = {{0, "00"},  {7, "07"},   {9, "09"},    {10, "10"},
                 {99, "99"}, {100, "10"}, {2024, "20"}, {65535, "65"}};
    for (const auto& c : cases)
        EXPECT_EQ(TwoDigits(c.n).Str(), c.text) << c.n;
}

TEST_F(Report, UserHasResultsLooksAtEveryEntryOfAnyKindAndLength) {
    WriteLog({{2, Result(2, "x")}, {3, std::vector<uint8_t>(1024, 9)}, {1, {}}});
    EXPECT_TRUE(UserHasResults(1)); // an empty payload is an entry too
    EXPECT_TRUE(UserHasResults(2));
    EXPECT_TRUE(UserHasResults(3)); // its kind is never looked at
    EXPECT_FALSE(UserHasResults(4));
}

using ReportDeathTest = Report;

TEST_F(ReportDeathTest, ALogWithoutItsSignatureEndsTheProgramWithCodeOne) {
    const std::vector<uint8_t> wrongSignature = {'D', 'A', 'T', 0x1B};
    const std::vector<uint8_t> cutSignature = {'D', 'A'};
    struct Case {
        const char* what;
        std::vector<uint8_t> file;
    } cases[] = {
        {"wrong signature", wrongSignature},
        {"file shorter than its signature", cutSignature},
    };
    for (const auto& c : cases) {
        TempFolder::Write("utenti.dat", c.file);
        EXPECT_EXIT(WriteReport(1, ReportScreen, "Anna"), ::testing::ExitedWithCode(1),
                    "UTENTI.DAT")
            << c.what;
        EXPECT_EXIT(UserHasResults(1), ::testing::ExitedWithCode(1), "UTENTI.DAT") << c.what;
    }
    std::remove("utenti.dat");
    EXPECT_EXIT(UserHasResults(1), ::testing::ExitedWithCode(1), "UTENTI.DAT") << "missing log";
}

// A log that cannot be read to its end (an entry cut short, one appended after the cut by an
// older program, an entry longer than the report takes, a kind no result has) gives every whole
// entry before the damage and tells that the rest was not read; the program goes on.
TEST_F(Report, ADamagedLogGivesTheEntriesBeforeTheDamageAndTellsTheRestWasNotRead) {
    const ProgramEndFailsTheTest goesOn;
    // The entries of a log without its signature.
    const auto Entries = [](const std::vector<LogEntry>& entries) {
        const auto bytes = zefotest::DatBytes(entries);
        return std::vector<uint8_t>(bytes.begin() + 4, bytes.end());
    };
    const auto Log = [&Entries](std::vector<uint8_t> after) {
        auto bytes = zefotest::DatBytes({{1, GameStart("ABC", 1, 1, 2, 2025, 9, 0)},
                                         {2, Result(2, "x")},
                                         {1, Result(2, "sole")}});
        bytes.insert(bytes.end(), after.begin(), after.end());
        return bytes;
    };
    // An entry of Anna's cut after 2 of its 17 bytes, then a whole one appended after the cut.
    std::vector<uint8_t> appendedAfterACut = {1, 0, 17, 0, 2, 3};
    const auto later = Entries({{1, Result(3, "mare")}});
    appendedAfterACut.insert(appendedAfterACut.end(), later.begin(), later.end());
    auto unknownKind = Entries({{1, Result(6, "x")}, {1, Result(2, "dopo")}});
    struct Case {
        const char* What;
        std::vector<uint8_t> File;
        bool DamageOfAll; // not only of Anna's entries: Luca's report stops there too
    } cases[] = {
        {"a last entry cut short", Log({1, 0, 17, 0, 2, 9, 'u', 'n'}), true},
        {"a header cut short", Log({1, 0, 17}), true},
        {"an entry appended after a cut", Log(appendedAfterACut), true},
        {"an entry over 20 bytes", Log(Entries({{1, std::vector<uint8_t>(21, 2)}})), true},
        {"a result kind above 5", Log(unknownKind), false},
    };
    const std::string expected = "\n     Risultati di:\n     Anna\n\n     Palloncini\n"
                                 "     Esercizio      : ABC\n     Data 01/02/2025 - ore 09:00\n"
                                 "     Giuste              Sbagliate\n     " +
                                 std::string(39, '-') + "\n     sole\n\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        TempFolder::Write("utenti.dat", c.File);
        int error = -1;
        bool restUnread = false;
        EXPECT_TRUE(WriteResultsReport(1, ReportPrint, "Anna", error, &restUnread));
        EXPECT_EQ(error, 0);
        EXPECT_TRUE(restUnread);
        EXPECT_EQ(Written(), expected);
        EXPECT_TRUE(UserHasResults(1));
        // Luca's entry lies before the damage.
        restUnread = !c.DamageOfAll;
        EXPECT_TRUE(WriteResultsReport(2, ReportScreen, "Luca", error, &restUnread));
        EXPECT_EQ(restUnread, c.DamageOfAll);
    }
    // A whole log tells nothing.
    TempFolder::Write("utenti.dat", Log({}));
    bool restUnread = true;
    int error = -1;
    EXPECT_TRUE(WriteResultsReport(1, ReportPrint, "Anna", error, &restUnread));
    EXPECT_FALSE(restUnread);
    EXPECT_EQ(Written(), expected);
}

// The writer after a cut: the cut tail goes to the log's backup, the new entry follows the last
// whole one, and a report afterwards reads every entry to the end.
TEST_F(Report, AResultWrittenAfterACutIsReadByTheNextReport) {
    WriteLog({{1, GameStart("ABC", 1, 1, 2, 2025, 9, 0)}, {1, Result(2, "sole")}});
    const std::vector<uint8_t> tail = {1, 0, 6, 0, 3, 4, 'm'}; // Anna's "mare", cut short
    auto bytes = zefotest::DatBytes({});
    const std::string before = TempFolder::Read("utenti.dat");
    bytes.assign(before.begin(), before.end());
    bytes.insert(bytes.end(), tail.begin(), tail.end());
    TempFolder::Write("utenti.dat", bytes);
    {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        ASSERT_TRUE(users.FindByName("Anna"));
        const auto entry = Result(4, "luna");
        ASSERT_EQ(users.AppendResult(entry.data(), static_cast<uint16_t>(entry.size())), 0);
    }
    const std::string kept = TempFolder::Read("utenti.bak");
    EXPECT_EQ(std::vector<uint8_t>(kept.begin(), kept.end()), tail);
    int error = -1;
    bool restUnread = true;
    EXPECT_TRUE(WriteResultsReport(1, ReportPrint, "Anna", error, &restUnread));
    EXPECT_FALSE(restUnread);
    EXPECT_EQ(Written(), "\n     Risultati di:\n     Anna\n\n     Palloncini\n"
                         "     Esercizio      : ABC\n     Data 01/02/2025 - ore 09:00\n"
                         "     Giuste              Sbagliate\n     " +
                             std::string(39, '-') +
                             "\n     sole\n     Nessuna risposta    luna\n\n");
}

// The report reads its texts from the message file once, however long the log: a log of years of
// games costs the reading of its entries, not a search of ZEFO.STR for each of them. The opens
// of the message file are counted for a log of 10 entries and for one of 1,000.
TEST_F(Report, ReadsTheMessageFileAsOftenForALongLogAsForAShortOne) {
    for (const uint16_t mode : {ReportScreen, ReportPrint}) {
        SCOPED_TRACE(mode == ReportScreen ? "screen layout" : "print layout");
        long opens[2] = {};
        for (const size_t records : {10, 1000}) {
            WriteLog(LongLog(records));
            OpenCounter counter("zefo.str");
            ASSERT_TRUE(counter.Watching());
            EXPECT_TRUE(WriteReport(1, mode, "Anna"));
            opens[records == 1000] = counter.Opens();
        }
        EXPECT_GT(opens[0], 0); // the texts are read, and the count sees it
        EXPECT_EQ(opens[1], opens[0]);
    }
}

TEST_F(Report, UnknownKindOfAnotherUserIsNotLookedAt) {
    WriteLog({{2, Result(9, "x")}, {1, Result(2, "ok")}});
    EXPECT_TRUE(WriteReport(1, ReportPrint, "Anna"));
}

// The results menu running with the scripted input.
class ResultsMenu : public MenuRunFixture<TResultsMenu> {
protected:
    std::string OldPath;
    uint16_t Anna = 0, Luca = 0;

    void SetUp() override {
        MenuRunFixture::SetUp();
        Anna = AddUser("Anna", Settings);
        Luca = AddUser("Luca", Settings);
        WriteLog(TwoGamesLog());
        OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directory(Folder.Path + "/bin");
        setenv("PATH", (Folder.Path + "/bin:" + OldPath).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", OldPath.c_str(), 1);
        UsersFixture::TearDown();
    }
    // A fake spooler: each start is noted in starts.txt, its arguments in args.txt (each
    // followed by "|"); a job that ends well goes to printed.txt. The first Failures starts fail
    // after reading their input.
    void FakeLp(int failures) {
        const std::string dir = Folder.Path;
        const std::string name = dir + "/bin/lp";
        TempFolder::Write(name, "#!/bin/sh\n"
                                "echo start >> \"" +
                                    dir +
                                    "/starts.txt\"\n"
                                    "printf '%s|' \"$@\" >> \"" +
                                    dir +
                                    "/args.txt\"\n"
                                    "n=$(wc -l < \"" +
                                    dir +
                                    "/starts.txt\")\n"
                                    "cat > \"" +
                                    dir +
                                    "/job.tmp\"\n"
                                    "if [ \"$n\" -le " +
                                    std::to_string(failures) +
                                    " ]; then exit 1; fi\n"
                                    "cat \"" +
                                    dir + "/job.tmp\" >> \"" + dir + "/printed.txt\"\n");
        chmod(name.c_str(), 0755);
    }
    std::string Printed() const { return TempFolder::Read(Folder.Path + "/printed.txt"); }
    std::string Args() const { return TempFolder::Read(Folder.Path + "/args.txt"); }
    int Starts() const {
        const std::string s = TempFolder::Read(Folder.Path + "/starts.txt");
        return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
    }
    // Runs the results menu to its end.
};

TEST_F(ResultsMenu, ButtonsLieUnderOneAnotherWithTheirHotKeys) {
    auto* m = new TResultsMenu();
    EXPECT_EQ(m->UserCount, 2);
    std::vector<TMenuButton*> buttons;
    m->ForEach([&](TView* v) {
        if (auto* b = dynamic_cast<TMenuButton*>(v)) buttons.push_back(b);
    });
    ASSERT_EQ(buttons.size(), 3u);
    EXPECT_EQ(m->Current, buttons[0]);
    const int top[3] = {92, 107, 122};
    const uint16_t keys[3] = {'V', 'S', 'C'};
    const uint16_t commands[3] = {cmViewResults, cmPrintResults, cmDeleteResults};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(buttons[i]->Bounds.X1, 188);
        EXPECT_EQ(buttons[i]->Bounds.X2, 307);
        EXPECT_EQ(buttons[i]->Bounds.Y1, top[i]);
        EXPECT_EQ(buttons[i]->Bounds.Y2, top[i] + 14);
        EXPECT_EQ(buttons[i]->HotKey, keys[i]);
        EXPECT_EQ(buttons[i]->Command, commands[i]);
    }
    delete m;
}

TEST_F(ResultsMenu, ViewShowsTheReportInTheViewerAndErasesItAfterwards) {
    int lines = 0;
    bool tempWhileShown = false;
    Type("vE"); // the list of users, Anna's report
    Script.Call([&] {
        Top(Menu)->ForEach([&](TView* v) {
            if (auto* t = dynamic_cast<TTextViewer*>(v)) lines = t->Lines->Count;
        });
        tempWhileShown = std::filesystem::exists("TEMP.$$$");
    });
    Type("X?XX"); // the report ends; the list is still open
    RunMenu();
    EXPECT_GE(lines, 20);
    EXPECT_TRUE(tempWhileShown);
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
    EXPECT_EQ(Seen, std::vector<std::string>{""});
}

TEST_F(ResultsMenu, ViewShowsAPlayersNameAndWordsWithTheirTagMarksAsTyped) {
    const uint16_t odd = AddUser("a<b", Settings);
    WriteLog({{odd, GameStart("p<q", 1, 1, 1, 2025, 0, 0)}, {odd, Result(2, "x<y")}});
    std::vector<std::string> shown;
    Type("vDDE"); // the list of users, the third one's report
    Script.Call([&] {
        Top(Menu)->ForEach([&](TView* v) {
            if (auto* t = dynamic_cast<TTextViewer*>(v))
                for (int32_t i = 0; i < t->Lines->Count; ++i) {
                    const std::string l = t->Lines->GetStr(static_cast<uint16_t>(i)).Str();
                    shown.push_back(l.size() > 4 ? l.substr(4) : ""); // after the draw prefix
                }
        });
    });
    Type("XXX"); // the report, the list and the menu end
    RunMenu();
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[1], "a<b");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Esercizio      : p<q"), shown.end());
    EXPECT_EQ(shown.back(), "x<y");
}

TEST_F(ResultsMenu, UserWithoutResultsGetsANoticeInsteadOfAReport) {
    WriteLog({{Anna, Result(2, "x")}});
    Type("vDE?EXX"); // Luca
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{"Attenzione!|Questo utente non ha risultati."});
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

// A log cut inside an entry: the report's dialog tells in a notice that the rest could not be
// read, then shows every whole entry; the list stays for the next user, and nothing ends the
// program.
TEST_F(ResultsMenu, ACutLogIsToldInANoticeAndTheWholeEntriesAreShown) {
    auto bytes = zefotest::DatBytes(TwoGamesLog());
    bytes.insert(bytes.end(), {1, 0, 17, 0, 2, 9, 'u', 'n'});
    TempFolder::Write("utenti.dat", bytes);
    std::vector<std::string> shown;
    Type("vE?E"); // the list of users, Anna: the notice, then the report
    Script.Call([&] {
        Top(Menu)->ForEach([&](TView* v) {
            if (auto* t = dynamic_cast<TTextViewer*>(v))
                for (int32_t i = 0; i < t->Lines->Count; ++i) {
                    const std::string l = t->Lines->GetStr(static_cast<uint16_t>(i)).Str();
                    shown.push_back(l.size() > 4 ? l.substr(4) : "");
                }
        });
    });
    Type("XDE?EXXX"); // the report ends; Luca: the notice, the report; the list, the menu
    RunMenu();
    const std::string notice = "Attenzione!|Il resto dei risultati non si pu\xF2 leggere.";
    EXPECT_EQ(Seen, (std::vector<std::string>{notice, notice}));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), "mare"); // Anna's last whole entry
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

TEST_F(ResultsMenu, EmptyRegisterGivesTheNoUsersNoticeForEveryCommand) {
    std::remove("utenti.ana");
    Type("v?Es?Ec?EX");
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>(3, "Attenzione!|Nessun utente registrato."));
}

TEST_F(ResultsMenu, PrintSendsThePrintLayoutToTheSpooler) {
    FakeLp(0);
    Type("sE?sXX"); // the print list, Anna, the question: yes
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{"Stampa?"});
    EXPECT_EQ(Printed(), Expected("report_print.txt"));
    EXPECT_EQ(Starts(), 1);
    EXPECT_EQ(Args(), "-t|Risultati di: Anna|"); // the job named by the heading and the name
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

TEST_F(ResultsMenu, NoToThePrintQuestionPrintsNothing) {
    FakeLp(0);
    Type("sEn?XX");
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{""});
    EXPECT_EQ(Starts(), 0);
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

TEST_F(ResultsMenu, FailedPrintingAsksAgainAndYesPrintsTheWholeReportOnce) {
    FakeLp(1); // the first job fails
    Type("sEs?s?XX");
    RunMenu();
    EXPECT_EQ(Seen, (std::vector<std::string>{"Errore di stampa. Riprovo?", ""}));
    EXPECT_EQ(Starts(), 2);
    EXPECT_EQ(Printed(), Expected("report_print.txt"));
    EXPECT_EQ(Args(), "-t|Risultati di: Anna|-t|Risultati di: Anna|");
}

TEST_F(ResultsMenu, FailedPrintingAndNoStopsWithoutPrinting) {
    FakeLp(99);  // every job fails
    Type("sEs"); // print Anna's report
    Type("?s");  // yes: tried again, fails again
    Type("?n");  // no: the printing ends
    Type("?XX");
    RunMenu();
    EXPECT_EQ(Seen, (std::vector<std::string>{"Errore di stampa. Riprovo?",
                                              "Errore di stampa. Riprovo?", ""}));
    EXPECT_EQ(Starts(), 2);
    EXPECT_EQ(Printed(), "");
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

TEST_F(ResultsMenu, MissingSpoolerAsksTheRetryQuestionInsteadOfEndingTheProgram) {
    setenv("PATH", (Folder.Path + "/bin").c_str(), 1); // no lp anywhere
    Type("sEs?n?XX");
    RunMenu();
    EXPECT_EQ(Seen, (std::vector<std::string>{"Errore di stampa. Riprovo?", ""}));
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

TEST_F(ResultsMenu, DeleteResultsKeepsTheUserAndTheDialogOpen) {
    // Anna: question, yes; then again: she has none left, so only the notice.
    Type("cE?s");
    Type("E?E?XX");
    RunMenu();
    EXPECT_EQ(Seen, (std::vector<std::string>{"Cancello i risultati?",
                                              "Attenzione!|Questo utente non ha risultati.", ""}));
    EXPECT_EQ(RegisteredNames(), (std::vector<std::string>{"Anna", "Luca"}));
    EXPECT_FALSE(UserHasResults(Anna));
    EXPECT_TRUE(UserHasResults(Luca));
}

TEST_F(ResultsMenu, DeleteResultsAnsweredNoKeepsThem) {
    Type("cEn?XX");
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{""});
    EXPECT_TRUE(UserHasResults(Anna));
}

// The same along the two roads of the results menu: the report shown in the viewer and printed,
// the dialogs that come with them included.
TEST_F(ResultsMenu, ViewingAndPrintingReadTheMessageFileAsOftenForALongLogAsForAShortOne) {
    FakeLp(0);
    const struct {
        const char* What;
        const char* Steps;
    } roads[] = {
        {"viewed", "vEXXX"},  // the list of users, Anna's report, closed again
        {"printed", "sEsXX"}, // the print list, Anna, the question: yes
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.What);
        long opens[2] = {};
        for (const size_t records : {10, 1000}) {
            WriteLog(LongLog(records));
            OpenCounter counter("zefo.str");
            ASSERT_TRUE(counter.Watching());
            Type(road.Steps);
            RunMenu();
            opens[records == 1000] = counter.Opens();
        }
        EXPECT_GT(opens[0], 0);
        EXPECT_EQ(opens[1], opens[0]);
    }
    EXPECT_FALSE(Script.TimedOut());
}

TEST_F(Report, AReportFileThatCannotBeCreatedGivesTheReason) {
    WriteLog(TwoGamesLog());
    TempFileName = "manca/TEMP.$$$"; // no such folder
    int error = 0;
    EXPECT_TRUE(WriteResultsReport(1, ReportPrint, "Anna", error));
    EXPECT_EQ(error, ENOENT);
}

// A report that cannot be written is told with the reason, over the list, which stays open for
// the next try; nothing of it is left behind and the program goes on. A full disk still lets
// the empty file be made, so the writability probe passes and the writes fail; a folder at the
// report's name fails it at once.
TEST_F(ResultsMenu, AReportThatCannotBeWrittenIsToldAndTheListStays) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    struct Case {
        const char* What;
        std::string Folder; // where the report goes, as the data folder
        std::function<void()> Spoil;
        std::string Reason;
        int Code;
    };
    const Case cases[] = {
        {"a full disk", disk.Path + "/", [&disk] { disk.Fill(); }, "Disco pieno", ENOSPC},
        {"a folder at the report's name", "", [] { std::filesystem::create_directory("TEMP.$$$"); },
         "Errore di scrittura", EISDIR},
    };
    FakeLp(0);
    for (const Case& c : cases) {
        DataFolder = c.Folder;
        TempFileName = c.Folder + "TEMP.$$$";
        c.Spoil();
        Seen.clear();
        Type("vE?E");   // view Anna's report: the notice, OK
        Type("E?EX");   // again, the list being still open; close it
        Type("sE?EXX"); // print it: the notice, OK; close the list and the results menu
        RunMenu();
        const std::string notice = "Rapporto non preparato|" + c.Reason;
        EXPECT_EQ(Seen, std::vector<std::string>(3, notice)) << c.What;
        EXPECT_EQ(Starts(), 0) << c.What;
        EXPECT_FALSE(std::filesystem::is_regular_file(TempFileName.Str())) << c.What;
        const auto noted = TakeWriteFailures(); // named on stderr at the end, once
        ASSERT_EQ(noted.size(), 1u) << c.What;
        EXPECT_EQ(noted[0].first, TempFileName) << c.What;
        EXPECT_EQ(noted[0].second, c.Code) << c.What;
    }
    EXPECT_TRUE(std::filesystem::is_directory("TEMP.$$$")); // the folder is left alone
    disk.Free();
}

// The report on a full disk fails and is told; space freed while the list is open, the same
// report is shown, and the end names no file as not saved.
TEST_F(ResultsMenu, AReportWrittenAfterAFailureLeavesNoFileNamedAsNotSaved) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    DataFolder = disk.Path + "/";
    TempFileName = disk.Path + "/TEMP.$$$";
    disk.Fill();
    int lines = 0;
    Type("vE?E"); // Anna's report: the notice, OK
    Script.Call([&] { disk.Free(); });
    Type("E"); // again: the report
    Script.Call([&] {
        Top(Menu)->ForEach([&](TView* v) {
            if (auto* t = dynamic_cast<TTextViewer*>(v)) lines = t->Lines->Count;
        });
    });
    Type("XXX");
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{"Rapporto non preparato|Disco pieno"});
    EXPECT_GE(lines, 20);
    EXPECT_TRUE(TakeWriteFailures().empty());
}

// A report longer than the viewer holds (16,380 display lines): the lines that fit are shown
// from the top as ever, and the last one shown says how many were left out; End reaches that
// line. The printing prints every line. Anna's log is one game's results only: two title lines,
// the column header, the dashes, then a line for each result.
TEST_F(ResultsMenu, AReportLongerThanTheViewerHoldsSaysHowManyLinesAreLeftOut) {
    const int32_t kept = MaxCollectionSize;
    struct Case {
        const char* What;
        int Results;
        std::string Last; // the last line shown, after its draw prefix
    } cases[] = {
        {"exactly as long as the viewer holds", kept - 4, "r16375"},
        {"one line more", kept - 3, "Righe non mostrate: 2"},
        {"a few lines more", kept + 1, "Righe non mostrate: 6"},
    };
    FakeLp(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<LogEntry> log;
        for (int i = 0; i < c.Results; ++i)
            log.push_back({Anna, Result(2, "r" + std::to_string(i))});
        WriteLog(log);
        int32_t lines = 0, top = -1, endTop = -1, pageLines = 0;
        std::string last, beforeLast;
        Type("vE"); // the list of users, Anna's report
        Script.Call([&] {
            Top(Menu)->ForEach([&](TView* v) {
                if (auto* t = dynamic_cast<TTextViewer*>(v)) {
                    lines = t->Lines->Count;
                    last = t->Lines->GetStr(static_cast<uint16_t>(lines - 1)).Copy(5, 255).Str();
                    beforeLast =
                        t->Lines->GetStr(static_cast<uint16_t>(lines - 2)).Copy(5, 255).Str();
                    top = t->TopLine;
                    pageLines = t->PageLines;
                }
            });
        });
        Script.Key(SDLK_END);
        Script.Hold(2);
        Script.Call([&] {
            Top(Menu)->ForEach([&](TView* v) {
                if (auto* t = dynamic_cast<TTextViewer*>(v)) endTop = t->TopLine;
            });
        });
        Type("XX");     // the report and the list end
        Type("sE?sXX"); // the print list, Anna, the question: yes
        std::remove((Folder.Path + "/printed.txt").c_str());
        RunMenu();
        EXPECT_EQ(lines, kept);
        EXPECT_EQ(last, c.Last);
        EXPECT_EQ(top, 0);
        EXPECT_EQ(endTop, kept - pageLines);
        if (c.Results > kept - 4) {
            EXPECT_EQ(beforeLast, "r" + std::to_string(kept - 6));
        }
        // Printed: an empty line, the two title lines, the header and the dashes, every result
        // and an empty line.
        const std::string printed = Printed();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), c.Results + 6);
        EXPECT_NE(printed.find("     r" + std::to_string(c.Results - 1) + "\n\n"),
                  std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
    }
}
