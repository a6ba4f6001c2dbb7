// Collections, string lists, disk streams and the message file.
#include <gtest/gtest.h>

#include "base/liberror.h"
#include "base/objects.h"
#include "support/temp_folder.h"

namespace {

// Counts the live instances through the shared Alive, so a test can tell which items a collection
// deleted and which it only dropped.
struct Counted : TBaseObject {
    static int Alive;
    Counted() { ++Alive; }
    ~Counted() override { --Alive; }
};
int Counted::Alive = 0;

} // namespace

// With limit 50 and delta 10, the 51st insert grows the limit to 60; two frees bring Count from 51
// to 49 and the limit back down one delta to 50, and Alive at 49 shows that AtFree deletes what it
// removes.
TEST(Collections, GrowAndShrinkByDelta) {
    TObjCollection c(50, 10);
    for (int i = 0; i < 50; ++i) c.Insert(new Counted);
    EXPECT_EQ(c.Limit, 50);
    c.Insert(new Counted);
    EXPECT_EQ(c.Limit, 60);
    c.AtFree(0);
    c.AtFree(0);
    EXPECT_EQ(c.Count, 49);
    EXPECT_EQ(c.Limit, 50);
    EXPECT_EQ(Counted::Alive, 49);
}

TEST(Collections, LimitNeverBelowCountAndNeverAboveMaximum) {
    TObjCollection c(10, 5);
    for (int i = 0; i < 3; ++i) c.Insert(nullptr);
    // A limit below Count is raised to Count (here 3), and one above MaxCollectionSize is lowered
    // to it.
    c.SetLimit(0);
    EXPECT_EQ(c.Limit, 3);
    c.SetLimit(100000);
    EXPECT_EQ(c.Limit, MaxCollectionSize);
}

TEST(Collections, AccessOrderAndOwnership) {
    {
        TObjCollection c(4, 4);
        auto* a = new Counted;
        auto* b = new Counted;
        c.Insert(a);
        c.AtInsert(0, b);
        // The nil item counts in Count, so At(c.Count) is the first index past the end.
        c.Insert(nullptr);
        EXPECT_EQ(c.At(0), b);
        EXPECT_EQ(c.At(1), a);
        // Indexes outside 0..Count-1 give nullptr instead of failing.
        EXPECT_EQ(c.At(-1), nullptr);
        EXPECT_EQ(c.At(c.Count), nullptr);
        EXPECT_EQ(c.IndexOf(a), 1);
        Counted other;
        EXPECT_EQ(c.IndexOf(&other), -1);
        EXPECT_EQ(c.FirstThat([&](TBaseObject* p) { return p == a; }), a);
        // Alive is 3 here: a, b and the local other.
        EXPECT_EQ(Counted::Alive, 3);
        c.AtDelete(0); // removes without freeing
        delete b;
        EXPECT_EQ(Counted::Alive, 2);
    }
    // Done frees every item it still holds; nil items need nothing.
}

TEST(Collections, FullCollectionThatCannotGrowFreesTheRefusedItem) {
    // A delta of 0 keeps the limit at 1, so the second insert is refused and its item deleted,
    // which leaves Alive at 1.
    TObjCollection c(1, 0);
    c.Insert(new Counted);
    c.Insert(new Counted);
    EXPECT_EQ(c.Count, 1);
    EXPECT_EQ(Counted::Alive, 1);
    c.FreeAll();
    EXPECT_EQ(Counted::Alive, 0);
}

TEST(StringLists, NilItemsAndLookups) {
    TShortStrList l(10, 5);
    l.Insert(NewShortStr("uno"));
    // An empty string is stored as a nil item, yet IndexOfStr("") still finds it, and GetStr gives
    // an empty string both for it and for an index past the end.
    l.Insert(NewShortStr(""));
    l.Insert(NewShortStr("Uno"));
    EXPECT_EQ(l.At(1), nullptr);
    EXPECT_EQ(l.IndexOfStr("Uno"), 2); // case-sensitive
    EXPECT_EQ(l.IndexOfStr(""), 1);
    EXPECT_EQ(l.IndexOfStr("due"), -1);
    EXPECT_EQ(l.GetStr(0), ShortString("uno"));
    EXPECT_EQ(l.GetStr(3), ShortString(""));
    EXPECT_EQ(l.GetStr(1), ShortString(""));
    FreeShortStr(nullptr);
}

TEST(DiskStreams, MissingFileRecordsTheErrorAndNeverMoves) {
    TempFolder tmp;
    // The open error is kept in ErrorInfo, and the handle stays -1.
    TDiskStream s("MISSING.BIN", stOpenRead);
    EXPECT_EQ(s.Status, stInitError);
    EXPECT_EQ(s.ErrorInfo, 103);
    EXPECT_EQ(s.Handle, -1);
    uint8_t buf[4] = {1, 2, 3, 4};
    // A read on the failed stream sets stReadError and leaves the buffer untouched.
    s.Read(buf, 4);
    EXPECT_EQ(s.Status, stReadError);
    EXPECT_EQ(buf[0], 1);
    s.Seek(2);
    EXPECT_EQ(s.Position, 0);
}

TEST(DiskStreams, WriteReadSeekAndTheEnd) {
    TempFolder tmp;
    {
        TDiskStream s("Data.Bin", stCreate);
        ASSERT_EQ(s.Status, 0);
        s.Write("abcdef", 6);
        EXPECT_EQ(s.StreamSize, 6);
        // Seeking 4 bytes past the end and writing one byte makes the size 10 + 1 = 11.
        s.Seek(10);
        s.Write("z", 1);
        EXPECT_EQ(s.StreamSize, 11);
    }
    // The stream lower-cases its name; the file layer finds the file whatever its case.
    TDiskStream s("DATA.BIN", stOpenRead);
    ASSERT_EQ(s.Status, 0);
    EXPECT_EQ(s.StreamSize, 11);
    char buf[12] = {};
    s.Seek(8);
    // 8 + 4 = 12 bytes would pass the size of 11, so the whole read is refused rather than cut
    // short.
    s.Read(buf, 4); // one byte past the end: nothing is read
    EXPECT_EQ(s.Status, stReadError);
    EXPECT_EQ(s.Position, 8);
    EXPECT_EQ(buf[0], 0);
    // A new stream is opened because s now holds an error status.
    TDiskStream t("data.bin", stOpenRead);
    t.Read(buf, 6);
    EXPECT_EQ(std::string(buf, 6), "abcdef");
    EXPECT_EQ(t.GetPos(), 6);
}

class MessageFile : public ::testing::Test {
protected:
    TempFolder Tmp;
    // Each call opens the file afresh, so it reads whatever the test last wrote.
    ShortString Read(const char* section, int n) {
        TMsgFile f("ZEFO.STR");
        std::unique_ptr<TMsgSection> s(f.OpenSection(section));
        return s->Entry(n);
    }
};

TEST_F(MessageFile, SectionsAndEntries) {
    // Going by the cases: "[GAME]" and "[MENUS&]" do not end MENU, "[menu&]" does, a bare CR is
    // dropped and joins the next text ("cinqueX"), the second "[GAME&]" is reached, nothing after
    // the 0x1A byte is read, and an empty section name reads the first section.
    TempFolder::Write("zefo.str",
                      "comment line\r\n[GAME&]\r\n1:uno\r\n10:dieci\r\n7: sette\r\n[MENU&]\r\n1:one\r\n"
                      "[GAME]\r\n2:two\r\n[MENUS&]\r\n3:tre\r\n[menu&]\r\n4:quattro\r\n"
                      "[GAME&]\n5:cinque\rX\n\x1A" "6:never\r\n");
    struct Case {
        const char* section;
        int n;
        const char* text;
    } cases[] = {
        {"MENU", 1, "one"},   {"GAME", 1, "uno"},      {"GAME", 2, ""},        {"MENU", 2, "two"},
        {"GAME", 10, "dieci"}, {"GAME", 7, " sette"},  {"MENU", 3, "tre"},     {"MENU", 4, ""},
        {"menu", 1, ""},      {"GAME", 5, "cinqueX"}, {"GAME", 6, ""},        {"", 1, "uno"},
        {"TOPTEN", 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Read(c.section, c.n), ShortString(c.text)) << c.section << c.n;
}

TEST_F(MessageFile, MissingFileGivesEmptyTexts) {
    EXPECT_EQ(Read("APP", 200), ShortString(""));
}

// An entry the program needs reads as any other when the file gives a text for it; without one
// (entry or section missing, an empty text, a file cut short) the program ends with code 1
// naming the file, the section and the entry, and with the file's own code when it cannot be
// read at all.
TEST_F(MessageFile, RequiredEntryEndsTheProgramWhenTheFileGivesNoText) {
    // Both sections are opened before the file exists.
    TMsgFile f("ZEFO.STR");
    std::unique_ptr<TMsgSection> menu(f.OpenSection("MENU"));
    std::unique_ptr<TMsgSection> topTen(f.OpenSection("TOPTEN"));
    // The file cannot be read, so the exit code is the file's own (2) rather than 1.
    EXPECT_EXIT(menu->RequiredEntry(1), ::testing::ExitedWithCode(2), "in ZEFO\\.STR, exit code 2");
    TempFolder::Write("zefo.str", "[MENU&]\r\n1:one\r\n2:\r\n3:t");
    // Sections opened before the file was written still find its texts, so each lookup reads the
    // file as it is then.
    EXPECT_EQ(menu->RequiredEntry(1), ShortString("one"));
    EXPECT_EQ(menu->RequiredEntry(3), ShortString("t")); // a last line without its line end
    const struct {
        const TMsgSection* Section;
        int32_t N;
        const char* Said;
    } cases[] = {
        {menu.get(), 2, "in ZEFO\\.STR \\(no text for entry 2 of section MENU\\), exit code 1 "},
        {menu.get(), 4, "in ZEFO\\.STR \\(no text for entry 4 of section MENU\\), exit code 1 "},
        {topTen.get(), 1,
         "in ZEFO\\.STR \\(no text for entry 1 of section TOPTEN\\), exit code 1 "},
    };
    for (const auto& c : cases)
        EXPECT_EXIT(c.Section->RequiredEntry(c.N), ::testing::ExitedWithCode(1), c.Said);
}

TEST_F(MessageFile, LongLinesCountAsTheirFirst255Characters) {
    // The first 255 characters are "1:" and 253 x's; the rest of the long line is skipped and not
    // read as a new line, so entry 2 is still found.
    TempFolder::Write("zefo.str", "[A&]\r\n1:" + std::string(300, 'x') + "\r\n2:b\r\n");
    EXPECT_EQ(Read("A", 1).Length(), 253u);
    EXPECT_EQ(Read("A", 2), ShortString("b"));
}
