// The exercise in play: reading the file, picking and shuffling items, repeating an item, the
// end of the exercise, letter cases, and the word box.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/librandom.h"
#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "support/game_fixture.h"
#include "support/guide_fixture.h"

using zefotest::GameFixture;

namespace {

// Every test here starts as a balloon game unless it sets another kind. TearDown clears the shared
// Exercise pointer before the base fixture's teardown, so a list that a TGame built in one test is
// not left pointed to for the next.
class ExerciseItems : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings.GameKind = gkBalloons;
    }
    void TearDown() override {
        Exercise = nullptr;
        GameFixture::TearDown();
    }
    // The four answers of the item in play, in slot order.
    static std::vector<std::string> Slots(const TExerciseList& list) {
        std::vector<std::string> v;
        for (int s = 1; s <= 4; ++s)
            v.push_back(list.Answers[s].Get().Str());
        return v;
    }
    // Takes its argument by value and sorts the copy; tests compare sorted answers wherever the
    // shuffle makes the slot order unpredictable.
    static std::vector<std::string> Sorted(std::vector<std::string> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
};

// Items is the expected Count, and Word is the answer found at CorrectSlot after the first
// NewRound.
struct ReadingCase {
    const char* Name;
    std::string File;
    int Items;
    std::vector<std::string> Answers; // sorted, of the first item
    std::string Word;
};
// Parameterised test names show the case's name, not the parameter's bytes.
void PrintTo(const ReadingCase& c, std::ostream* os) {
    *os << c.Name;
}

class ExerciseReading : public ExerciseItems, public ::testing::WithParamInterface<ReadingCase> {};

} // namespace

// Non-empty lines are taken in groups of four; the fourth line of a group is the word to find, and
// leftover lines are dropped. In the first case the lines a, b, c, d and e give one item with the
// word d, and e is lost. A list without items must report Finished at once, so NewRound is never
// called on it.
TEST_P(ExerciseReading, GroupsNonEmptyLinesFourByFour) {
    const ReadingCase& c = GetParam();
    WriteExercise("PROVA.PAC", c.File);
    TExerciseList list("PROVA.PAC");
    ASSERT_EQ(list.Count, c.Items);
    if (c.Items == 0) {
        EXPECT_TRUE(list.Finished());
        return;
    }
    list.NewRound();
    EXPECT_EQ(Sorted(Slots(list)), c.Answers);
    EXPECT_EQ(list.Answers[list.CorrectSlot].Get().Str(), c.Word);
}

// The lambda names each instance after its case. In MixedLineEnds, CR LF, a lone CR and a lone LF
// each end a line, so the closing CR CR LF leaves only a blank line after gatto.
// ClassicMacLineEnds gives eight lines and two items, and the first item's word is gatto.
INSTANTIATE_TEST_SUITE_P(
    Files, ExerciseReading,
    ::testing::Values(
        ReadingCase{"FifthLineDroppedBlankLinesSkipped",
                    "a\r\n\r\nb\r\nc\r\n\r\n\r\nd\r\ne\r\n",
                    1,
                    {"a", "b", "c", "d"},
                    "d"},
        ReadingCase{"BareLineFeedsAndNoFinalLineEnd",
                    "uno\ndue\ntre\nquattro",
                    1,
                    {"due", "quattro", "tre", "uno"},
                    "quattro"},
        ReadingCase{"LongLineShowsFirst15Chars",
                    "abcdefghijklmnopqrst\r\nb\r\nc\r\nd\r\n",
                    1,
                    {"abcdefghijklmno", "b", "c", "d"},
                    "d"},
        ReadingCase{"LongLinesKeepTheWordToFind",
                    std::string(100, 'x') + "\r\n" + std::string(100, 'y') + "\r\n" +
                        std::string(100, 'z') + "\r\nfine\r\n",
                    1,
                    {"fine", std::string(15, 'x'), std::string(15, 'y'), std::string(15, 'z')},
                    "fine"},
        ReadingCase{"ATabIsABlank",
                    "gatto\tnero\r\ncane\r\ntopo\r\ngallo\t\r\n",
                    1,
                    {"cane", "gallo", "gatto nero", "topo"},
                    "gallo"},
        ReadingCase{"ALineOfBlanksAndTabsIsSkipped",
                    "a\r\n \t\r\n\t\r\nb\r\n  c \r\nd\r\n",
                    1,
                    {"a", "b", "c", "d"},
                    "d"},
        ReadingCase{"ClassicMacLineEnds",
                    "cane\rtopo\rgallo\rgatto\rsole\rmare\rluna\rstella\r",
                    2,
                    {"cane", "gallo", "gatto", "topo"},
                    "gatto"},
        ReadingCase{"MixedLineEnds",
                    "cane\r\ntopo\rgallo\ngatto\r\r\n",
                    1,
                    {"cane", "gallo", "gatto", "topo"},
                    "gatto"},
        ReadingCase{"NoCompleteGroupGivesNoItem", "uno\r\n\r\ndue\r\ntre\r\n", 0, {}, ""},
        ReadingCase{"EmptyFile", "", 0, {}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

// A list saved by a spreadsheet as CSV gives no word, and the reading names its first line
// that shows it; a list whose words hold commas, semicolons with a blank, quotes or
// apostrophes is read as words.
TEST_F(ExerciseItems, ASpreadsheetsExportGivesNoWordAndNamesItsFirstLine) {
    const struct {
        const char* What;
        std::string File;
        int32_t Line; // 0: read as words
        std::string Text;
        int Items;
    } cases[] = {
        {"cells in quotes between semicolons",
         "\"cane\";\"topo\";\"gallo\";\"gatto\"\r\n\"sole\";\"mare\";\"luna\";\"stella\"\r\n", 1,
         "\"cane\";\"topo\";\"gallo\";\"gatto\"", 0},
        {"one column, each line ended by a semicolon", "cane;\r\ntopo;\r\ngallo;\r\ngatto;\r\n", 1,
         "cane;", 0},
        {"two rows of commas", "cane,topo,gallo,gatto\nsole,mare,luna,stella\n", 1,
         "cane,topo,gallo,gatto", 0},
        {"a quoted cell at the end, after empty lines", "\r\n  \r\n\tcane,\"topo nero\"  \r\n", 3,
         "cane,\"topo nero\"", 0},
        {"a semicolon between cells after words", "cane\ntopo\ngallo\ngatto\nsole;mare\n", 5,
         "sole;mare", 0},
        {"a row ending in a comma", "cane\ntopo\ngallo,\ngatto\n", 3, "gallo,", 0},
        {"commas and blanks", "s\xEC, grazie\nno, grazie\nuno, due\ntre, quattro\n", 0, "", 1},
        {"a semicolon and a blank", "uno; due\ntre\nquattro\ncinque\n", 0, "", 1},
        {"decimal commas", "2,5\n3,5\n0,25\n1,75\n", 0, "", 1},
        {"quotes and apostrophes around words", "\"cane\"\n'topo'\nl'ape\n\"gatto, nero\"\n", 0, "",
         1},
    };
    // SCOPED_TRACE labels each failure with its case, since every case runs in one test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        WriteExercise("PROVA.PAC", c.File);
        TExerciseList list("PROVA.PAC");
        EXPECT_EQ(list.Read.SpreadsheetLine, c.Line);
        EXPECT_EQ(list.Read.SpreadsheetText.Str(), c.Text);
        EXPECT_EQ(list.Count, c.Items);
        // Once a line shows the file is an export, nothing from it is kept as words, not even the
        // lines before it.
        if (c.Line != 0) {
            EXPECT_TRUE(list.Read.Words.empty());
        }
    }
}

// EXPECT_EXIT runs the constructor in a child process. Exit code 2 is the code the start-up
// messages call a missing file.
TEST_F(ExerciseItems, AMissingFileEndsTheProgramWithTheFileErrorCode) {
    EXPECT_EXIT({ TExerciseList list("NESSUNO.PAC"); }, ::testing::ExitedWithCode(2), "");
}

// The file is stored in lower case but asked for in capitals.
TEST_F(ExerciseItems, TheFileIsFoundWhateverItsLetterCase) {
    WriteExercise("prova.pac", "a\nb\nc\nd\n");
    TExerciseList list("PROVA.PAC");
    EXPECT_EQ(list.Count, 1);
}

// A teacher's exercise copied beside the bundled one under the same name in other capitals:
// the game started on an entry of the list plays that entry's own file, and the log (the
// results' "Esercizio :" line) names the entry that was played. A name remembered in other
// capitals than its only file's still plays that file.
TEST_F(ExerciseItems, TheChosenEntryPlaysItsOwnFileWhenNamesDifferOnlyInCase) {
    // The file whose base name matches Chosen exactly is played over one that differs only in
    // case. With ANIMALI.pac and Animali.PAC and the choice ANIMALI, the first is played and the
    // word is mucca. When only animali.pac exists, the choice ANIMALI still plays it and the word
    // is stella.
    const struct {
        std::vector<std::pair<const char*, const char*>> Files;
        const char* Chosen;
        const char* Word; // the word to find of the file that must be played
    } cases[] = {
        {{{"ANIMALI.PAC", "cane\r\ngatto\r\ntopo\r\nmucca\r\n"},
          {"Animali.pac", "rosa\r\nviola\r\nblu\r\ngiallo\r\n"}},
         "Animali",
         "giallo"},
        {{{"ANIMALI.PAC", "cane\r\ngatto\r\ntopo\r\nmucca\r\n"},
          {"Animali.pac", "rosa\r\nviola\r\nblu\r\ngiallo\r\n"}},
         "ANIMALI",
         "mucca"},
        {{{"ANIMALI.pac", "cane\r\ngatto\r\ntopo\r\nmucca\r\n"},
          {"Animali.PAC", "rosa\r\nviola\r\nblu\r\ngiallo\r\n"}},
         "ANIMALI",
         "mucca"},
        {{{"animali.pac", "sole\r\nluna\r\nmare\r\nstella\r\n"}}, "ANIMALI", "stella"},
    };
    Settings.BalloonWait = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        // The folder and the log are rebuilt for each case, so no file from an earlier case can be
        // picked and the log holds only this game's two records.
        std::filesystem::remove_all("ESERCIZI");
        std::filesystem::create_directory("ESERCIZI");
        std::filesystem::remove("utenti.dat");
        for (const auto& [name, text] : c.Files)
            WriteExercise(name, text);
        Settings.Exercise(gkBalloons) = ShortString(c.Chosen);
        std::string word;
        // The first step records the word once the dart is ready; the second then throws at the
        // balloon carrying it.
        Script.When(zefotest::DartReady).Call([&] { word = Exercise->WordText().Str(); });
        Script.When(zefotest::DartReady).KeyOf([] {
            return zefotest::BalloonSym(Exercise->CorrectSlot);
        });
        PlayGame();
        EXPECT_EQ(word, c.Word);
        const auto log = ReadLog();
        ASSERT_EQ(log.size(), 2u);
        EXPECT_EQ(log[0].Kind(), rkSessionStart);
        // Byte 1 of the session start payload is the name's length and the letters follow from
        // byte 2. PROVA, for example, is 5 then five letters.
        const std::string logged(log[0].Payload.begin() + 2,
                                 log[0].Payload.begin() + 2 + log[0].Payload[1]);
        EXPECT_EQ(logged, c.Chosen);
        EXPECT_EQ(log[1].Text(), c.Word);
    }
}

// Six items share the answers x, y and z and differ only in their word. The played words, once
// sorted, must equal the six words, so each item is played exactly once. Three seeds must give at
// least two different orders.
TEST_F(ExerciseItems, TheShootingRangePlaysEveryItemOnceInRandomOrder) {
    Settings.GameKind = gkRange;
    std::string file;
    std::vector<std::string> words;
    for (int i = 1; i <= 6; ++i) {
        const std::string w = "parola" + std::to_string(i);
        file += "x\ny\nz\n" + w + "\n";
        words.push_back(w);
    }
    WriteExercise("PROVA.PIA", file);
    std::set<std::vector<std::string>> orders;
    for (uint32_t seed = 1; seed <= 3; ++seed) {
        RandSeed(seed);
        TExerciseList list("PROVA.PIA");
        std::vector<std::string> played;
        // The cap of 20 rounds stops the loop even if the list never reports Finished.
        while (!list.Finished() && played.size() < 20) {
            list.NewRound();
            played.push_back(list.WordText().Str());
        }
        EXPECT_EQ(Sorted(played), words);
        orders.insert(played);
    }
    EXPECT_GT(orders.size(), 1u);
}

// Setting MissCount to 1 and AdvanceItem to false stands for an item that was missed and must be
// shown again.
TEST_F(ExerciseItems, ARepeatedItemKeepsItsLayoutAndMissesAndIsPlayedAfterTheOthersAreUsed) {
    WriteExercise("PROVA.PAC", "a\nb\nc\nd\n");
    TExerciseList list("PROVA.PAC");
    list.NewRound();
    const auto layout = Slots(list);
    const uint16_t slot = list.CorrectSlot;
    MissCount = 1;
    AdvanceItem = false;
    EXPECT_FALSE(list.Finished()); // the only item is used, but it is to be played again
    // The repeated round restores the stored layout and slot, keeps MissCount, and sets
    // AdvanceItem back to true, so the list is then finished.
    list.NewRound();
    EXPECT_EQ(Slots(list), layout);
    EXPECT_EQ(list.CorrectSlot, slot);
    EXPECT_EQ(MissCount, 1);
    EXPECT_TRUE(AdvanceItem);
    EXPECT_TRUE(list.Finished());
}

// Over 40 seeds the word lands in all four slots, and every layout is a permutation of the four
// lines.
TEST_F(ExerciseItems, EachItemIsShuffledIntoAllFourSlotsOverManyPicks) {
    std::set<int> slots;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandSeed(seed);
        WriteExercise("PROVA.PAC", "a\nb\nc\nd\n");
        TExerciseList list("PROVA.PAC");
        list.NewRound();
        EXPECT_EQ(Sorted(Slots(list)), (std::vector<std::string>{"a", "b", "c", "d"}));
        slots.insert(list.CorrectSlot);
    }
    EXPECT_EQ(slots.size(), 4u);
}

// The case values as used here are 1 for as stored, 2 for capitals and 3 for small letters.
// TargetCase governs WordText; AnswerCase governs every AnswerText, the word's own slot included.
TEST_F(ExerciseItems, TheWordToFindAndTheAnswersHaveTheirOwnLetterCase) {
    WriteExercise("PROVA.PAC", "Perch\xE9\nCitt\xE0\nVia\nCas\xE0\n");
    TExerciseList list("PROVA.PAC");
    list.NewRound();
    const int wordSlot = list.CorrectSlot;
    // This picks the next slot, wrapping 4 back to 1: slot 2 gives 3, and slot 4 gives 1.
    const int other = wordSlot % 4 + 1;
    const std::string stored = list.Answers[other].Get().Str();
    Settings.TargetCase = 2;
    Settings.AnswerCase = 1;
    // In capitals the accented last letter changes case as well.
    EXPECT_EQ(list.WordText().Str(), "CAS\xC0");
    EXPECT_EQ(list.AnswerText(wordSlot).Str(), "Cas\xE0");
    Settings.AnswerCase = 3;
    EXPECT_EQ(list.AnswerText(other).Str(), LowerStr(ShortString(stored)).Str());
    Settings.AnswerCase = 2;
    EXPECT_EQ(list.AnswerText(wordSlot).Str(), "CAS\xC0");
}

TEST_F(ExerciseItems, TheWordBoxIsDrawnBlinkedAndErasedFromTheBackground) {
    WriteExercise("PROVA.PAC", "a\nb\nc\nmela\n");
    Settings.ExerciseName[0] = ShortString("PROVA");
    TGame game;
    Exercise->NewRound();
    DrawBackground();
    Exercise->DrawWord();
    // Text width 32 + 8 and height 8 + 6: the box spans (140, 181)-(180, 195).
    EXPECT_EQ(zefotest::ReadCentredText(160, 188, 4, 0), "mela");
    // The inside of the box is filled with 255, its corner pixels hold border colour 0, and a
    // pixel just left of the box still shows the sky.
    EXPECT_EQ(Screen->GetPixel(141, 182), 255);
    EXPECT_EQ(Screen->GetPixel(140, 181), 0);
    EXPECT_EQ(Screen->GetPixel(180, 195), 0);
    EXPECT_EQ(Screen->GetPixel(139, 181), zefotest::SkyAt(139, 181));
    // BoxColour changes only the fill. The text is then read against 255 instead of 0.
    Exercise->BoxColour = 7;
    Exercise->DrawWord();
    EXPECT_EQ(Screen->GetPixel(141, 182), 7);
    EXPECT_EQ(zefotest::ReadCentredText(160, 188, 4, 255), "mela");
    // Erasing copies every pixel of the box's rectangle back from the background, borders
    // included.
    Exercise->EraseWord();
    for (int y = 181; y <= 195; ++y)
        for (int x = 140; x <= 180; ++x)
            ASSERT_EQ(Screen->GetPixel(x, y), zefotest::SkyAt(x, y)) << x << "," << y;
}
