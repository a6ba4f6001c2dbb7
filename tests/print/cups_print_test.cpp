// Printing a results report through a real CUPS spooler. The report of a player whose name and
// words hold accented letters is printed from the results menu, through the program's own
// printing code and the real `lp`, and must reach the printer whole, as UTF-8 text. Run by
// cups_test.sh, which starts a private cupsd whose default printer writes each job's text, as
// CUPS hands it to a printer, to the file named by ZEFO_CUPS_OUTPUT. A job the spooler refuses
// gets the program's retry question; a long report refused once is printed whole after a yes.
// A job is named in the queue by the report's heading and the player's name: cupsd's page log,
// named by ZEFO_CUPS_JOB_TITLES, holds the title of each job that ended, one a line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iconv.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "game/results.h"
#include "tests/support/users_fixture.h"

using zefotest::GameStart;
using zefotest::MenuRunFixture;
using zefotest::Result;

namespace {

// The Latin-1 text in UTF-8, converted by the C library.
std::string Utf8(const std::string& latin1) {
    iconv_t cd = iconv_open("UTF-8", "ISO-8859-1");
    EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1));
    std::string in = latin1, out(latin1.size() * 2, '\0');
    char* inp = in.data();
    char* outp = out.data();
    size_t inLeft = in.size(), outLeft = out.size();
    EXPECT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<size_t>(-1));
    iconv_close(cd);
    out.resize(out.size() - outLeft);
    return out;
}

class CupsPrint : public MenuRunFixture<TResultsMenu> {};

// True once a job titled Title (UTF-8) has ended; waits for it at most 30 seconds.
bool JobEnded(const std::string& title) {
    const char* log = std::getenv("ZEFO_CUPS_JOB_TITLES");
    if (!log) return false;
    for (int i = 0; i < 300; ++i) {
        const std::string lines = "\n" + TempFolder::Read(log);
        if (lines.find("\n" + title + "\n") != std::string::npos) return true;
        usleep(100000);
    }
    return false;
}

} // namespace

TEST_F(CupsPrint, AReportWithAccentedLettersArrivesWholeAsUtf8) {
    const char* output = std::getenv("ZEFO_CUPS_OUTPUT");
    if (!output) GTEST_SKIP() << "needs the queue that cups_test.sh sets up";
    const std::string name = "Nicol\xF2";
    const uint16_t id = AddUser(name, Settings);
    WriteLog({{id, GameStart("CITT\xC0", 1, 2, 3, 2025, 10, 30)},
              {id, Result(2, "perch\xE9")},
              {id, Result(3, "caff\xE8")},
              {id, Result(4, "pi\xF9")},
              {id, Result(5, "l\xE0")},
              {id, Result(2, "cos\xEC")},
              {id, Result(3, "\xE0\xE8\xE9\xEC\xF2\xF9")},
              {id, Result(2, "fine")}});
    Type("sE?sXX"); // the print list, the player, the question: yes
    RunMenu();
    EXPECT_EQ(Seen, std::vector<std::string>{"Stampa?"}); // asked once, no retry question

    // What the printer must receive: the program's print layout, as UTF-8.
    int error = 0;
    ASSERT_TRUE(WriteResultsReport(id, ReportPrint, name, error));
    ASSERT_EQ(error, 0);
    const std::string report = TempFolder::Read("TEMP.$$$");
    ASSERT_NE(report.find("     Nicol\xF2\n"), std::string::npos);
    ASSERT_NE(report.find("\xE0\xE8\xE9\xEC\xF2\xF9\n     fine\n"), std::string::npos);
    const std::string expected = Utf8(report);

    // The spooler prints in the background: wait for the whole job (at most 30 seconds).
    std::string printed;
    for (int i = 0; i < 300 && printed.size() < expected.size(); ++i) {
        usleep(100000);
        printed = TempFolder::Read(output);
    }
    EXPECT_EQ(printed, expected);
    // The queue names the job by the report's heading and the player's name, as UTF-8.
    EXPECT_TRUE(JobEnded(Utf8("Risultati di: " + name)));
}

TEST_F(CupsPrint, ASpoolerThatRefusesTheJobGetsTheRetryQuestion) {
    const char* output = std::getenv("ZEFO_CUPS_OUTPUT");
    if (!output) GTEST_SKIP() << "needs the queue that cups_test.sh sets up";
    const uint16_t id = AddUser("Anna", Settings);
    WriteLog({{id, Result(2, "sole")}});
    setenv("LPDEST", "zefo-no-such-queue", 1); // lp fails: the queue does not exist
    Type("sE?s?n?XX");                         // print, yes; the retry question: no
    RunMenu();
    unsetenv("LPDEST");
    EXPECT_EQ(Seen, (std::vector<std::string>{"Stampa?", "Errore di stampa. Riprovo?", ""}));
    EXPECT_FALSE(std::filesystem::exists("TEMP.$$$"));
}

TEST_F(CupsPrint, ALongReportRefusedOnceIsPrintedWholeAfterYes) {
    const char* output = std::getenv("ZEFO_CUPS_OUTPUT");
    if (!output) GTEST_SKIP() << "needs the queue that cups_test.sh sets up";
    std::filesystem::remove(output); // an earlier test's job
    // Years of games: far more report than the printing hands over at a time.
    const uint16_t id = AddUser("Nicol\xF2", Settings);
    std::vector<zefotest::LogEntry> log;
    const char* const words[] = {"perch\xE9", "caff\xE8", "pi\xF9", "cos\xEC", "gatto"};
    for (int game = 0; game < 3000; ++game) {
        log.push_back({id, GameStart("CITT\xC0", 1, static_cast<uint8_t>(1 + game % 28),
                                     static_cast<uint8_t>(1 + game / 28 % 12),
                                     static_cast<uint16_t>(2020 + game / 336), 10, 30)});
        for (int i = 0; i < 14; ++i)
            log.push_back({id, Result(static_cast<uint8_t>(2 + i % 3), words[(game + i) % 5])});
    }
    WriteLog(log);
    setenv("LPDEST", "zefo-no-such-queue", 1); // the first job fails: the queue does not exist
    Type("sE?s?");                             // print, yes; the retry question comes
    Script.Call([] { unsetenv("LPDEST"); });   // the queue is right again
    Type("s?XX");                              // yes: printed
    RunMenu();
    unsetenv("LPDEST");
    EXPECT_EQ(Seen, (std::vector<std::string>{"Stampa?", "Errore di stampa. Riprovo?", ""}));

    int error = 0;
    ASSERT_TRUE(WriteResultsReport(id, ReportPrint, "Nicol\xF2", error));
    ASSERT_EQ(error, 0);
    const std::string expected = Utf8(TempFolder::Read("TEMP.$$$"));
    ASSERT_GT(expected.size(), 1000000u);

    // The spooler prints in the background: wait for the whole job (at most 30 seconds).
    std::string printed;
    for (int i = 0; i < 300 && printed.size() < expected.size(); ++i) {
        usleep(100000);
        printed = TempFolder::Read(output);
    }
    EXPECT_EQ(printed.size(), expected.size());
    EXPECT_TRUE(printed == expected);
}
