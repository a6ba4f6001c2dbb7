// The top-ten list: the ZEFO.HIT format byte for byte, placing rules, the name dialog and the
// saved table, the drawn rows and the blinking of a new entry.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

#include "base/liberror.h"
#include "platform/libtimer.h"
#include "support/not_a_file.h"
#include "support/screen_fixture.h"
#include "support/small_disk.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libstddlg.h"
#include "toolkit/libtopten.h"

using zefotest::ToolkitFixture;

namespace {

// One stored record: name as written in the file (its halves exchanged) and the score.
std::string Record(const std::string& name, int32_t score, uint8_t filler = 0) {
    std::string r(25, static_cast<char>(filler));
    r[0] = static_cast<char>(name.size());
    for (size_t i = 0; i < name.size() && i < 20; ++i) {
        const auto b = static_cast<uint8_t>(name[i]);
        r[1 + i] = static_cast<char>((b << 4) | (b >> 4));
    }
    const auto s = static_cast<uint32_t>(score);
    for (int k = 0; k < 4; ++k)
        r[21 + k] = static_cast<char>(s >> (8 * k));
    return r;
}

// The texts of the notice on the screen (Shown, when it is a dialog), joined with "|".
std::string NoticeTexts(TView* shown) {
    std::string notice;
    if (auto* d = dynamic_cast<TDialog*>(shown))
        d->ForEach([&](TView* t) {
            if (auto* text = dynamic_cast<TStaticText*>(t))
                notice += (notice.empty() ? "" : "|") + text->Text.Str();
        });
    return notice;
}

std::string Table(const std::vector<std::pair<std::string, int32_t>>& rows) {
    std::string t;
    for (const auto& [name, score] : rows)
        t += Record(name, score, 0x5A);
    while (t.size() < 250)
        t += Record("", 0);
    return t;
}

} // namespace

class TopTen : public ToolkitFixture {
protected:
    void SetUp() override {
        ToolkitFixture::SetUp();
        BlinkTime = 0;
        BlinkColor = clrRowTextInactive;
    }
    void TearDown() override {
        DataFolder = ShortString();
        ToolkitFixture::TearDown();
    }
    static std::string File() { return TempFolder::Read("zefo.hit"); }
    // Places Score for "Eva" (the name as it is) when the table cannot be stored, and gives the
    // texts of the notice that tells so; the notice and the list are closed.
    std::string PlaceScoreTold(TTopTenView& v, int32_t score) {
        ShortString name = "Eva";
        std::string notice;
        Script.Enter().Hold(2); // the name as it is
        Script.Hold(1).Call([&] { notice = NoticeTexts(v.Last); });
        Script.Enter();       // the notice's button
        Script.Hold(1).Esc(); // close the list
        v.AddScore(name, score);
        return notice;
    }
};

TEST_F(TopTen, MissingFileIsCreatedAsTenResetRows) {
    ASSERT_FALSE(std::filesystem::exists("zefo.hit"));
    TTopTenView v("ZEFO.HIT");
    const std::string f = File();
    ASSERT_EQ(f.size(), 250u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(static_cast<uint8_t>(f[25 * i]), 20);
        EXPECT_EQ(f.substr(25 * i + 1, 20), std::string(20, '\xD2'));
        EXPECT_EQ(f.substr(25 * i + 21, 4), std::string(4, '\0'));
    }
    EXPECT_EQ(v.Entries[9].Name.Get(), ShortString("--------------------"));
    EXPECT_EQ(v.Marked, 0);
    EXPECT_FALSE(std::filesystem::exists("zefo.hit.tmp"));
}

// A FIFO at the table's name is no table: the view starts from ten reset rows at once, as with
// a missing file, and the saved table takes the FIFO's place.
TEST_F(TopTen, AFifoInPlaceOfTheFileIsNeverWaitedOn) {
    zefotest::PlantNotAFile(zefotest::TNotAFile::Fifo, "zefo.hit");
    zefotest::Deadline deadline;
    TTopTenView v("ZEFO.HIT");
    EXPECT_EQ(v.Entries[0].Name.Get(), ShortString("--------------------"));
    EXPECT_EQ(v.Entries[0].Score, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file("zefo.hit"));
    EXPECT_EQ(File().size(), 250u);
}

TEST_F(TopTen, FileIsReadWithNamesUnscrambledAndLittleEndianScores) {
    std::string t = Table({{"abc", 500}, {"Zoe", 300}, {"x", -2}, {"", 0}});
    t[25 * 3] = 25; // a damaged length: the name is cut to its 20 bytes (letters, not NULs)
    TempFolder::Write("Zefo.Hit", t + "extra bytes are ignored");
    TTopTenView v("ZEFO.HIT");
    EXPECT_EQ(v.Entries[0].Name.Get(), ShortString("abc"));
    EXPECT_EQ(v.Entries[0].Score, 500);
    EXPECT_EQ(v.Entries[1].Name.Get(), ShortString("Zoe"));
    EXPECT_EQ(v.Entries[2].Score, -2);
    EXPECT_EQ(v.Entries[3].Name.Length(), 20u);
    EXPECT_EQ(v.Entries[4].Name.Get(), ShortString());
    EXPECT_EQ(TempFolder::Read("Zefo.Hit").size(), 273u); // viewing does not rewrite it
}

// The fonts have no control characters: a name stored with them (a damaged file) is read
// without them, and a later save stores it so.
TEST_F(TopTen, NamesAreReadWithoutControlCharacters) {
    TempFolder::Write("zefo.hit", Table({{"\x01" "An\x1Bna\x7F", 500}, {"Z\toe\x90", 300}}));
    TTopTenView v("ZEFO.HIT");
    EXPECT_EQ(v.Entries[0].Name.Get(), ShortString("Anna"));
    EXPECT_EQ(v.Entries[1].Name.Get(), ShortString("Zoe"));
    EXPECT_EQ(v.Entries[2].Name.Get(), ShortString());
    ASSERT_EQ(v.Save(), 0);
    EXPECT_EQ(File().substr(0, 5), std::string("\x04\x14\xE6\xE6\x16", 5));
}

TEST_F(TopTen, ShortFileIsNotReadAndLeftAlone) {
    TempFolder::Write("zefo.hit", Table({{"abc", 500}}).substr(0, 249));
    TTopTenView v("ZEFO.HIT");
    for (const auto& e : v.Entries) {
        EXPECT_EQ(e.Name.Get(), ShortString());
        EXPECT_EQ(e.Score, 0);
    }
    EXPECT_EQ(File().size(), 249u);
}

TEST_F(TopTen, SavedTableLoadsBackTheSameAndStoresNamesScrambled) {
    TempFolder::Write("zefo.hit", Table({{"abc", 500}, {"Zoe", 300}}));
    {
        TTopTenView v("ZEFO.HIT");
        v.Entries[2].Name = ShortString("-");
        v.Entries[2].Score = 123456789;
        v.Save();
        EXPECT_EQ(v.Entries[0].Name.Get(), ShortString("abc")); // memory holds plain names
    }
    const std::string f = File();
    ASSERT_EQ(f.size(), 250u);
    EXPECT_EQ(f.substr(0, 4), std::string("\x03\x16\x26\x36", 4));
    EXPECT_EQ(f.substr(50, 2), std::string("\x01\xD2", 2));
    EXPECT_EQ(f.substr(71, 4), std::string("\x15\xCD\x5B\x07", 4));
    TTopTenView again("ZEFO.HIT");
    EXPECT_EQ(again.Entries[1].Name.Get(), ShortString("Zoe"));
    EXPECT_EQ(again.Entries[1].Score, 300);
    EXPECT_EQ(again.Entries[2].Score, 123456789);
}

TEST_F(TopTen, PlacingGoesBelowEqualScoresAndNeedsMoreThanRowTen) {
    TTopTenView v("ZEFO.HIT"); // reset: every score 0
    v.FindPlace(0);
    EXPECT_EQ(v.Marked, 11);
    v.FindPlace(1);
    EXPECT_EQ(v.Marked, 1);

    const int32_t scores[] = {500, 300, 300, 100, 90, 80, 70, 60, 50, 40};
    for (int i = 0; i < 10; ++i) {
        v.Entries[static_cast<size_t>(i)].Score = scores[i];
        v.Entries[static_cast<size_t>(i)].Name = IntToShortStr(i + 1);
    }
    v.FindPlace(300);
    EXPECT_EQ(v.Marked, 4);
    v.InsertScore("Una persona dal nome lungo", 300);
    EXPECT_EQ(v.Entries[3].Name.Get(), ShortString("Una persona dal nome"));
    EXPECT_EQ(v.Entries[3].Score, 300);
    EXPECT_EQ(v.Entries[4].Score, 100);
    EXPECT_EQ(v.Entries[4].Name.Get(), ShortString("4"));
    EXPECT_EQ(v.Entries[9].Name.Get(), ShortString("9")); // the old row 10 is gone
    v.FindPlace(50);
    EXPECT_EQ(v.Marked, 11); // equal to row 10
    v.FindPlace(51);
    EXPECT_EQ(v.Marked, 10);
}

TEST_F(TopTen, ScoreThatDoesNotPlaceReturnsWithoutRunningOrWriting) {
    std::vector<std::pair<std::string, int32_t>> rows(10, {"Ada", 7}); // every score 7
    const std::string before = Table(rows);
    TempFolder::Write("zefo.hit", before);
    TTopTenView v("ZEFO.HIT");
    ShortString name = "Ugo";
    const long turns = Script.Turns;
    v.AddScore(name, 7);
    EXPECT_EQ(v.Marked, 11);
    EXPECT_EQ(Script.Turns, turns);
    EXPECT_EQ(File(), before);
    EXPECT_FALSE(v.Flags & vfNotDrawn); // drawn once
}

TEST_F(TopTen, PlacedScoreAsksForTheNameSavesAndRunsTheView) {
    FixedString<20> name;
    name = ShortString("Ugo");
    TTopTenView v("ZEFO.HIT");
    bool tableInactive = false;
    uint8_t rowOne = 0;
    Script.Hold(1).Call([&] { tableInactive = !(v.State & sfActive); });
    Script.Key(SDLK_END).Text("go").Enter();
    Script.Hold(2).Call([&] { rowOne = Pixel(71, 58); }).Esc();
    v.AddScore(name, 42);
    EXPECT_TRUE(tableInactive); // shown inactive under the name dialog
    EXPECT_EQ(name.Get(), ShortString("Ugogo"));
    EXPECT_EQ(v.Marked, 1);
    EXPECT_EQ(v.EndState, cmClose);
    EXPECT_EQ(rowOne, SchemeColor(clrRowText)); // redrawn active, before the first blink
    const std::string f = File();
    ASSERT_EQ(f.size(), 250u);
    EXPECT_EQ(f.substr(0, 25),
              Record("Ugogo", 42, 0).substr(0, 6) + f.substr(6, 15) + std::string("\x2A\0\0\0", 4));
    EXPECT_EQ(static_cast<uint8_t>(f[25]), 20); // the reset row moved down
    EXPECT_FALSE(std::filesystem::exists("zefo.hit.tmp"));
}

// A keyboard player's space bar types blanks around the name. The table and the caller keep the
// name without blanks at its ends, so "   Giulia" is the same "Giulia" as
// the row already there; an older table whose row holds " Luca" still loads as it is.
TEST_F(TopTen, BlanksTypedAroundTheNameAreNotKept) {
    TempFolder::Write("zefo.hit", Table({{"Giulia", 90}, {" Luca", 80}}));
    TTopTenView v("ZEFO.HIT");
    EXPECT_EQ(v.Entries[1].Name.Get(), ShortString(" Luca"));
    FixedString<20> name;
    name = ShortString("Giulia");
    Script.Space().Space().Space().Key(SDLK_END).Space().Enter();
    Script.Hold(2).Esc();
    v.AddScore(name, 60);
    EXPECT_EQ(name.Get(), ShortString("Giulia"));
    EXPECT_EQ(v.Marked, 3);
    EXPECT_EQ(v.Entries[2].Name.Get(), ShortString("Giulia"));
    EXPECT_EQ(File().substr(50, 7), Record("Giulia", 60).substr(0, 7));
}

// A switch on the space bar pressed on OK for as long as a child holds it, or Enter held in the
// name field: the press answers the name question, and the key, still down when the table
// opens, does nothing there, neither by its repeat nor by its release. Let go and pressed
// again, it closes the table.
TEST_F(TopTen, AKeyHeldOverTheNameQuestionLeavesTheTableOpen) {
    const struct {
        const char* What;
        bool TabToOk;
        SDLKey Sym;
        uint16_t Char;
        int32_t Ticks;
    } cases[] = {
        {"the space bar on OK for 0.4 s", true, SDLK_SPACE, ' ', 40},
        {"Enter in the name field for 0.8 s", false, SDLK_RETURN, 13, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove("zefo.hit");
        TTopTenView v("ZEFO.HIT");
        FixedString<20> name;
        name = ShortString("Anna");
        bool tableOpen = false;
        if (c.TabToOk) Script.Tab();
        Script.Hold(1).Down(c.Sym, c.Char).Hold(c.Ticks).Up(c.Sym);
        Script.Hold(30).Call([&] { tableOpen = v.EndState == 0 && (v.State & sfActive); });
        Script.Key(c.Sym, c.Char);
        v.AddScore(name, 100);
        EXPECT_TRUE(tableOpen);
        EXPECT_EQ(name.Get(), ShortString("Anna"));
        EXPECT_EQ(v.Entries[0].Name.Get(), ShortString("Anna"));
        EXPECT_EQ(v.EndState, cmClose);
        EXPECT_TRUE(Script.Finished());
        Script.Clear();
    }
}

// A switch player's name question: the switch on the space bar, tapped or held as long as a
// child holds it, confirms the name shown (the player's), as Enter does; it types no blank. The
// table then opens with the name in its row. A keyboard player's space bar still types.
TEST_F(TopTen, TheSpaceBarSwitchConfirmsTheNameQuestion) {
    const struct {
        const char* What;
        bool Switch;
        int32_t Ticks; // held that long; 0 a tap
        const char* Name;
    } cases[] = {
        {"a tap", true, 0, "Anna"},
        {"held 0.7 s", true, 70, "Anna"},
        {"held 3 s", true, 300, "Anna"},
        {"a keyboard player's space then Enter", false, 0, "Anna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove("zefo.hit");
        TSwitchDevice device("SKEY.DRV", "");
        TTopTenView v("ZEFO.HIT");
        if (c.Switch) v.Switch = &device;
        FixedString<20> name;
        name = ShortString("Anna");
        bool questionClosed = false;
        std::string typed;
        Script.Hold(1);
        if (c.Ticks == 0) Script.Space();
        else Script.Down(SDLK_SPACE, ' ').Hold(c.Ticks).Up(SDLK_SPACE);
        Script.Hold(2).Call([&] {
            typed = name.Get().Str();
            questionClosed = v.Last == nullptr || dynamic_cast<TNameDialog*>(v.Last) == nullptr;
        });
        if (!c.Switch) Script.Enter().Hold(2);
        Script.Key(SDLK_RETURN, 13); // closes the table
        v.AddScore(name, 100);
        EXPECT_EQ(questionClosed, c.Switch);
        EXPECT_EQ(typed, c.Switch ? "Anna" : " Anna");
        EXPECT_EQ(name.Get().Str(), c.Name);
        EXPECT_EQ(v.Entries[0].Name.Get().Str(), c.Name);
        EXPECT_EQ(v.EndState, cmClose);
        EXPECT_TRUE(Script.Finished());
        Script.Clear();
    }
}

// Tests run as root, where a read-only mode does not stop writes: the data folder lies below
// a plain file instead, so the probe fails with code 20.
TEST_F(TopTen, UnwritableDataFolderKeepsTheFileButShowsTheNewRow) {
    TTopTenView v("ZEFO.HIT");
    const std::string before = File();
    TempFolder::Write("file", "x");
    DataFolder = "file/";
    ShortString name = "Eva";
    Script.Enter().Hold(2); // the name as it is
    Script.Char('a');       // cancel the retry question
    Script.Hold(1).Esc();   // close the list
    v.AddScore(name, 10);
    EXPECT_EQ(File(), before);
    EXPECT_EQ(v.Entries[0].Name.Get(), ShortString("Eva"));
    EXPECT_EQ(v.Entries[0].Score, 10);
    EXPECT_TRUE(Script.Finished());
}

// A table that a full disk refuses: the notice says so over the list, the old file stays.
TEST_F(TopTen, ATableTheDiskRefusesIsToldAndTheOldFileStays) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    TTopTenView v(disk.Path + "/ZEFO.HIT"); // a reset table, written while there is room
    const std::string before = TempFolder::Read(disk.Path + "/zefo.hit");
    ASSERT_EQ(before.size(), 250u);
    DataFolder = disk.Path + "/";
    disk.Fill();
    const std::string notice = PlaceScoreTold(v, 10);
    EXPECT_EQ(notice, "Classifica non salvata|Disco pieno");
    EXPECT_EQ(TempFolder::Read(disk.Path + "/zefo.hit"), before);
    EXPECT_EQ(v.Entries[0].Score, 10); // shown, not stored
    EXPECT_TRUE(Script.Finished());
}

// The table kept elsewhere through a link that no write may take: the player's own link to a
// FIFO (or a device), and another user's link. Viewing the list leaves what the link leads to
// as it is; a placed score is told with the reason, the link named when it is another user's,
// and nothing is written.
TEST_F(TopTen, ATableBehindALinkNoWriteMayTakeIsToldAndLeftAsItIs) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        bool foreign;
        const char* reason;
    } cases[] = {
        {"the player's own link to a FIFO", false, "Errore di scrittura"},
        {"another user's link", true, "Link di un altro utente: ZEFO.HIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.foreign && ::geteuid() != 0) continue; // giving a link away needs root
        fs::remove("ZEFO.HIT");
        fs::remove_all("kept");
        fs::create_directory("kept");
        const std::string old = Table({{"Ada", 90}});
        if (c.foreign)
            TempFolder::Write("kept/zefo.hit", old);
        else
            zefotest::PlantNotAFile(zefotest::TNotAFile::Fifo, "kept/zefo.hit");
        fs::create_symlink("kept/zefo.hit", "ZEFO.HIT");
        if (c.foreign) {
            ASSERT_EQ(::lchown("ZEFO.HIT", 65534, 65534), 0);
        }
        zefotest::Deadline deadline;
        TTopTenView v("ZEFO.HIT");
        const std::string notice = PlaceScoreTold(v, 100);
        EXPECT_EQ(notice, std::string("Classifica non salvata|") + c.reason);
        EXPECT_TRUE(fs::is_symlink("ZEFO.HIT"));
        if (c.foreign) {
            EXPECT_EQ(TempFolder::Read("kept/zefo.hit"), old);
        } else {
            EXPECT_EQ(fs::symlink_status("kept/zefo.hit").type(), fs::file_type::fifo);
        }
        EXPECT_EQ(std::distance(fs::directory_iterator("kept"), {}), 1);
        EXPECT_EQ(TakeWriteFailures().size(), 1u);
        EXPECT_TRUE(Script.Finished());
    }
}

TEST_F(TopTen, RowsShowNamesLeftAndZeroPaddedScoresRight) {
    TempFolder::Write("zefo.hit", Table({{"abc", 42}, {"Zoe", 123456789}}));
    TTopTenView v("ZEFO.HIT");
    v.DrawView();
    // Row 1 centred on y 58, row 2 on y 68; scores end at column 251, names start at 70.
    EXPECT_EQ(Pixel(70, 58), SchemeColor(clrRowText));
    EXPECT_EQ(Pixel(69, 58), SchemeColor(clrText)); // the dark well
    EXPECT_EQ(Pixel(251, 58), SchemeColor(clrRowText));
    EXPECT_EQ(Pixel(252, 58), SchemeColor(clrText));
    EXPECT_EQ(Pixel(204, 58), SchemeColor(clrRowText)); // eight digits, 48 pixels
    EXPECT_EQ(Pixel(203, 58), SchemeColor(clrText));
    EXPECT_EQ(Pixel(198, 68), SchemeColor(clrRowText)); // nine digits in full
    EXPECT_EQ(Pixel(197, 68), SchemeColor(clrText));
    // The header row at y 43 in the selection colour.
    EXPECT_EQ(Pixel(130, 43), SchemeColor(clrSelection));
}

// A damaged row's negative score shows as 0, not as "000000-1": rows 1 and 2 (scores 0 and -1)
// look the same, and a table with -1 in row 1 is drawn as one with 0 there.
TEST_F(TopTen, ANegativeScoreOfADamagedRowShowsAsZero) {
    for (const int32_t damaged : {-1, -123456789}) {
        TempFolder::Write("zefo.hit", Table({{"abc", 0}, {"abc", damaged}}));
        TTopTenView v("ZEFO.HIT");
        v.DrawView();
        for (int x = 130; x <= 255; ++x)
            for (int dy = -5; dy <= 5; ++dy)
                ASSERT_EQ(Pixel(x, 68 + dy), Pixel(x, 58 + dy))
                    << damaged << " at " << x << "," << dy;
    }
}

TEST_F(TopTen, MarkedRowBlinksBetweenTwoColoursWhileActive) {
    TTopTenView v("ZEFO.HIT");
    v.DrawView();
    v.Marked = 3; // row 3 centred on y 78
    auto blinkNow = [&] {
        BlinkTime = GetTicks() - 26;
        v.Idle();
        return Pixel(71, 78);
    };
    WaitTicks(1);
    v.Idle(); // starts the clock: nothing yet
    EXPECT_NE(BlinkTime, 0);
    EXPECT_EQ(Pixel(71, 78), SchemeColor(clrRowText));
    v.Idle(); // not yet 25 ticks
    EXPECT_EQ(Pixel(71, 78), SchemeColor(clrRowText));
    EXPECT_EQ(blinkNow(), SchemeColor(clrRowTextInactive));
    EXPECT_EQ(BlinkColor, clrFocus);
    EXPECT_EQ(blinkNow(), SchemeColor(clrFocus));
    EXPECT_EQ(blinkNow(), SchemeColor(clrRowTextInactive));
    EXPECT_EQ(Pixel(71, 88), SchemeColor(clrRowText)); // row 4 untouched

    // The colour carries over to the next view; an inactive view or no marked row: nothing.
    TTopTenView next("ZEFO.HIT");
    next.DrawView();
    next.Marked = 3;
    EXPECT_EQ(BlinkColor, clrFocus);
    next.State &= static_cast<uint16_t>(~sfActive);
    BlinkTime = GetTicks() - 26;
    next.Idle();
    EXPECT_EQ(Pixel(71, 78), SchemeColor(clrRowText));
    next.State |= sfActive;
    next.Marked = 11;
    next.Idle();
    EXPECT_EQ(Pixel(71, 78), SchemeColor(clrRowText));
}

TEST_F(TopTen, OnTheWindowsConnectionEachBlinkIsPresentedAtOnceAndTheLoopSleepsToTheNext) {
    TTopTenView v("ZEFO.HIT");
    v.Marked = 3;
    zefotest::StandInConnection connection; // once the platform has started
    auto* screen = static_cast<zefotest::ScriptedScreen*>(Screen);
    // The tick of each turn of the loop and the rectangles presented before it.
    std::vector<std::pair<int32_t, long>> turns;
    for (int i = 0; i < 6; ++i)
        Script.Call([&] { turns.emplace_back(GetTicks(), screen->Presented); });
    Time.Clock.Advance(5); // the blink's clock counts from a tick other than 0
    Time.Clock.Ms += (10 - Time.Clock.Ms % 10) % 10;
    const int32_t start = GetTicks();
    const size_t mark = Time.Clock.Sleeps.size();
    Time.Clock.InputAt(Time.Clock.Ms + 600, [] { zefotest::PushKeyPress(SDLK_ESCAPE); });
    EXPECT_EQ(v.Run(), cmClose);
    // Presented: the table as the loop starts, then each blink step in the tick it is drawn.
    std::vector<int32_t> presentedAt;
    for (size_t i = 0; i + 1 < turns.size(); ++i)
        if (turns[i + 1].second > turns[i].second) presentedAt.push_back(turns[i].first);
    EXPECT_EQ(presentedAt, (std::vector<int32_t>{start, start + 26, start + 52}));
    // A sleep from step to step, until Esc, whose close box shows pressed for 20 ticks.
    const std::vector<uint32_t> slept(Time.Clock.Sleeps.begin() + static_cast<std::ptrdiff_t>(mark),
                                      Time.Clock.Sleeps.end());
    EXPECT_EQ(slept, (std::vector<uint32_t>{260, 260, 80, 200}));
}
