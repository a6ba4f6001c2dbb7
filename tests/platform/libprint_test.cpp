// The printer device over a fake spooler: a small `lp` script that the test writes into its
// own folder and puts first on PATH.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <malloc.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/libprint.h"
#include "support/temp_folder.h"

namespace {

class PrintTest : public ::testing::Test {
protected:
    TempFolder Folder;
    std::string OldPath;

    void SetUp() override {
        OldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
        std::filesystem::create_directory(Folder.Path + "/bin");
        setenv("PATH", (Folder.Path + "/bin:" + OldPath).c_str(), 1);
    }
    void TearDown() override { setenv("PATH", OldPath.c_str(), 1); }

    // Writes the fake spooler with the given shell body.
    void FakeLp(const std::string& body) {
        const std::string name = Folder.Path + "/bin/lp";
        TempFolder::Write(name, "#!/bin/sh\n" + body + "\n");
        chmod(name.c_str(), 0755);
    }
    // A spooler that keeps a job only when its input ended: printed.txt collects every job.
    void RecordingLp() {
        FakeLp("cat > \"" + Folder.Path +
               "/job.tmp\" || exit 1\n"
               "cat \"" +
               Folder.Path + "/job.tmp\" >> \"" + Folder.Path + "/printed.txt\"");
    }
    // A spooler that takes the first job's input and then fails it; every later job goes to
    // printed.txt.
    void FailingOnceLp() {
        FakeLp("if [ ! -e \"" + Folder.Path +
               "/failed-once\" ]; then\n"
               "  touch \"" +
               Folder.Path +
               "/failed-once\"; cat > /dev/null; exit 1\nfi\n"
               "cat >> \"" +
               Folder.Path + "/printed.txt\"");
    }
    std::string Printed() const { return TempFolder::Read(Folder.Path + "/printed.txt"); }
};

// Writes the lines as the results printing does; false at the first line that fails.
bool WriteAll(TPrinter& p, const std::vector<std::string>& lines) {
    for (const auto& l : lines)
        if (!p.WriteLine(l)) return false;
    return true;
}

} // namespace

TEST_F(PrintTest, LinesReachTheSpoolerAsOneJob) {
    RecordingLp();
    {
        TPrinter p;
        ASSERT_TRUE(
            WriteAll(p, {"", "     Risultati di:", "     Anna", "     " + std::string(250, 'x')}));
        EXPECT_TRUE(p.Finish());
    }
    EXPECT_EQ(Printed(), "\n     Risultati di:\n     Anna\n     " + std::string(250, 'x') + "\n");
}

TEST_F(PrintTest, LatinOneLettersReachTheSpoolerAsUtf8) {
    // The spooler's text filter reads UTF-8: a Latin-1 byte handed over as it is ends the
    // printed text there.
    RecordingLp();
    {
        TPrinter p;
        ASSERT_TRUE(WriteAll(p, {"Risultati di: Nicol\xF2", "\xE0\xE8\xE9\xEC\xF2\xF9 fine",
                                 "\x80\xA0\xFF", "ascii <>&"}));
        EXPECT_TRUE(p.Finish());
    }
    EXPECT_EQ(Printed(), "Risultati di: Nicol\xC3\xB2\n"
                         "\xC3\xA0\xC3\xA8\xC3\xA9\xC3\xAC\xC3\xB2\xC3\xB9 fine\n"
                         "\xC2\x80\xC2\xA0\xC3\xBF\nascii <>&\n");
}

TEST_F(PrintTest, TheJobIsNamedByItsTitleAsOneArgumentInUtf8) {
    // Each start of the spooler notes its arguments, one a line, then a line "--".
    const std::string args = Folder.Path + "/args.txt";
    FakeLp("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + args +
           "\"; done\n"
           "echo -- >> \"" +
           args +
           "\"\n"
           "cat > /dev/null");
    struct Case {
        const char* title;    // Latin-1, as the program holds it
        const char* expected; // the arguments lp receives
    } const cases[] = {
        {"Risultati di: Anna", "-t\nRisultati di: Anna\n--\n"},
        {"Risultati di: Nicol\xF2", "-t\nRisultati di: Nicol\xC3\xB2\n--\n"},
        // Nothing in a name is read by a shell or taken for an option.
        {"Risultati di: a; touch x $(touch y) `touch z` -d q", "-t\nRisultati di: a; touch x "
                                                               "$(touch y) `touch z` -d q\n--\n"},
        {"-d nowhere", "-t\n-d nowhere\n--\n"},
        {"", "--\n"}, // no title: the spooler names the job
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::filesystem::remove(args);
        {
            TPrinter p{ShortString(c.title)};
            ASSERT_TRUE(p.WriteLine("uno"));
            EXPECT_TRUE(p.Finish());
        }
        EXPECT_EQ(TempFolder::Read(args), c.expected);
    }
    for (const char* f : {"x", "y", "z"})
        EXPECT_FALSE(std::filesystem::exists(f)); // where a shell would have made them
}

TEST_F(PrintTest, AJobStartedAgainAfterAFailureKeepsItsTitle) {
    const std::string args = Folder.Path + "/args.txt";
    const std::string mark = Folder.Path + "/failed-once";
    FakeLp("printf '%s|' \"$@\" >> \"" + args +
           "\"\n"
           "cat > /dev/null\n"
           "if [ ! -e \"" +
           mark + "\" ]; then touch \"" + mark + "\"; exit 1; fi");
    TPrinter p{ShortString("Risultati di: Anna")};
    ASSERT_TRUE(p.WriteLine("uno"));
    EXPECT_FALSE(p.Finish());
    EXPECT_TRUE(p.Finish());
    EXPECT_EQ(TempFolder::Read(args), "-t|Risultati di: Anna|-t|Risultati di: Anna|");
}

TEST_F(PrintTest, MissingSpoolerIsAFailedWriteNotACrash) {
    setenv("PATH", (Folder.Path + "/bin").c_str(), 1); // an empty folder: no lp anywhere
    TPrinter p;
    EXPECT_FALSE(p.WriteLine("uno"));
    EXPECT_FALSE(p.WriteLine("uno")); // asked again: still none
    EXPECT_FALSE(p.Finish());
}

TEST_F(PrintTest, SpoolerThatFailsLosesTheJobAndNothingIsPrinted) {
    // It ends at once without reading: the failure shows at a write or at the end of the job.
    FakeLp("exit 1");
    {
        TPrinter p;
        const bool written = WriteAll(p, {"uno", "due", "tre"});
        if (written) {
            EXPECT_FALSE(p.Finish());
        }
    }
    EXPECT_FALSE(std::filesystem::exists(Folder.Path + "/printed.txt"));
}

TEST_F(PrintTest, RetryAfterAFailureStartsANewJobWithTheLinesTakenSoFar) {
    // The first spooler takes its input and then fails; every later one records.
    FailingOnceLp();
    TPrinter p;
    ASSERT_TRUE(WriteAll(p, {"uno", "perch\xE9"}));
    EXPECT_FALSE(p.Finish()); // the first job is lost at its end
    EXPECT_TRUE(p.Finish());  // asked again: the whole job once more, converted once
    EXPECT_EQ(Printed(), "uno\nperch\xC3\xA9\n");
}

TEST_F(PrintTest, WriteAfterTheSpoolerEndedEarlyReplaysTheLostLines) {
    // The first spooler reads one line and ends with an error; the next one records. The lines
    // go over in blocks, so the failure shows at a later line, which is written again as after
    // a yes to the question.
    FakeLp("if [ ! -e \"" + Folder.Path +
           "/failed-once\" ]; then\n"
           "  touch \"" +
           Folder.Path +
           "/failed-once\"; read x; exit 1\nfi\n"
           "cat >> \"" +
           Folder.Path + "/printed.txt\"");
    TPrinter p;
    std::string expected;
    int failures = 0;
    for (int i = 0; i < 20000; ++i) { // far more than the pipe and a block hold
        const std::string line = "riga " + std::to_string(i) + " citt\xE0 " + std::string(60, 'x');
        if (!p.WriteLine(line)) {
            ++failures;
            ASSERT_TRUE(p.WriteLine(line)) << "line " << i;
        }
        expected += "riga " + std::to_string(i) + " citt\xC3\xA0 " + std::string(60, 'x') + "\n";
    }
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(p.Finish());
    EXPECT_EQ(Printed(), expected);
}

TEST_F(PrintTest, AnUnfinishedJobIsCancelled) {
    RecordingLp();
    {
        TPrinter p;
        ASSERT_TRUE(WriteAll(p, {"uno", "due"}));
    } // dropped without Finish
    EXPECT_FALSE(std::filesystem::exists(Folder.Path + "/printed.txt"));
}

TEST_F(PrintTest, SpoolerThatNeverReadsTimesOutInsteadOfHanging) {
    FakeLp("exec sleep 30");
    TPrinter p;
    p.WriteTimeoutMs = 200;
    const std::string line(250, 'x');
    bool failed = false;
    for (int i = 0; i < 2000 && !failed; ++i) // far more than a pipe holds
        failed = !p.WriteLine(line);
    EXPECT_TRUE(failed);
}

namespace {

// The bytes of the heap in use.
size_t HeapInUse() {
    return mallinfo2().uordblks;
}

} // namespace

TEST_F(PrintTest, ALongJobFailedAtItsEndIsPrintedWholeAgainWithoutKeepingItInMemory) {
    // 32 MB of report lines; the first spooler takes them all and then fails the job, the next
    // one records. The second job must get every byte the first took, in order, converted once.
    // The lines taken wait for that in an unnamed spool file in the current folder, so the
    // memory stays flat and nothing is left in the folder; where no file can be made there (the
    // current folder is gone), they wait in memory and the job is printed all the same.
    const int lineCount = 400000;
    const auto lineAt = [](int i) {
        return "     " + std::to_string(i) + " perch\xE9 " + std::string(i % 90, 'a' + i % 26);
    };
    for (const bool folderGone : {false, true}) {
        SCOPED_TRACE(folderGone ? "no spool file" : "spool file");
        std::filesystem::remove(Folder.Path + "/failed-once");
        std::filesystem::remove(Folder.Path + "/printed.txt");
        FailingOnceLp();
        const std::string work = Folder.Path + "/work";
        std::filesystem::create_directory(work);
        std::filesystem::current_path(work);
        if (folderGone) std::filesystem::remove(work);
        {
            TPrinter p;
            const size_t heapBefore = HeapInUse();
            size_t taken = 0;
            for (int i = 0; i < lineCount; ++i) {
                const std::string line = lineAt(i);
                ASSERT_TRUE(p.WriteLine(line)) << "line " << i;
                taken += line.size() + 2;
            }
            // Signed: the heap in use may also shrink meanwhile.
            const int64_t heapGrowth =
                static_cast<int64_t>(HeapInUse()) - static_cast<int64_t>(heapBefore);
            if (!folderGone) {
                EXPECT_LT(heapGrowth, int64_t{1} << 20) << "after " << taken << " bytes";
            }
            EXPECT_FALSE(p.Finish()); // the first job is lost at its end
            EXPECT_TRUE(p.Finish());  // asked again: the whole job once more
        }
        std::filesystem::current_path(Folder.Path);
        if (!folderGone) {
            EXPECT_TRUE(std::filesystem::is_empty(work));
            std::filesystem::remove(work);
        }
        std::string expected;
        for (int i = 0; i < lineCount; ++i) {
            std::string utf8;
            for (const char c : lineAt(i))
                utf8 += c == '\xE9' ? std::string("\xC3\xA9") : std::string(1, c);
            expected += utf8 + "\n";
        }
        const std::string printed = Printed();
        EXPECT_EQ(printed.size(), expected.size());
        EXPECT_TRUE(printed == expected);
    }
}
