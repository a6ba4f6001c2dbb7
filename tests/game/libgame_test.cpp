// Whole balloon games played through pushed keys: the score, the result records in the user's
// log, the repeated item after a miss, the quit question and the end of a game.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "base/liberror.h"
#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "platform/libdata.h"
#include "support/game_fixture.h"
#include "support/other_editors.h"
#include "support/small_disk.h"
#include "support/teacher_files.h"
#include "toolkit/libtopten.h"

using zefotest::DatBytes;
using zefotest::GameFixture;

namespace {

// The F key of balloon Slot in key set 1.
SDLKey BalloonSym(int slot) {
    return static_cast<SDLKey>(SDLK_F9 + slot - 1);
}

bool DartReady() {
    return Dart && Dart->State == dsReady;
}

class BalloonGames : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings.GameKind = gkBalloons;
        Settings.ExerciseName[0] = ShortString("PROVA");
        Settings.BalloonWait = 1;
    }
    // Throws at the balloon carrying the word to find once the dart is ready.
    void HitWhenReady() {
        Script.When(DartReady).KeyOf([] { return BalloonSym(Exercise->CorrectSlot); });
    }
    // Throws at a balloon carrying a wrong answer once the dart is ready.
    void MissWhenReady() {
        Script.When(DartReady).KeyOf([] { return BalloonSym(Exercise->CorrectSlot % 4 + 1); });
    }
    // ZEFO.HIT holds its ten rows, the first with Score.
    static void ExpectFirstTopTenScore(int32_t score) {
        const std::string hit = TempFolder::Read("zefo.hit");
        ASSERT_EQ(hit.size(), 250u);
        TTopTenEntry first;
        first.Load(reinterpret_cast<const uint8_t*>(hit.data()));
        EXPECT_EQ(first.Score, score);
    }
};

} // namespace

TEST_F(BalloonGames, AHitOnTheFirstThrowScoresFortyAndLogsTheStartAndTheWord) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(Score, 40);
    const auto log = ReadLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].Id, 1);
    ASSERT_EQ(log[0].Payload.size(), 17u);
    EXPECT_EQ(log[0].Kind(), rkSessionStart);
    const std::vector<uint8_t> name(log[0].Payload.begin() + 1, log[0].Payload.begin() + 10);
    EXPECT_EQ(name, (std::vector<uint8_t>{5, 'P', 'R', 'O', 'V', 'A', 0, 0, 0}));
    EXPECT_EQ(log[0].Payload[10], 1);  // the game kind
    EXPECT_GE(log[0].Payload[11], 1);  // day of month
    EXPECT_LE(log[0].Payload[12], 12); // month
    EXPECT_GE(log[0].Payload[13] | (log[0].Payload[14] << 8), 2024);
    EXPECT_EQ(log[1].Kind(), rkCorrect);
    EXPECT_EQ(log[1].Text(), "mela");
    EXPECT_EQ(log[1].Payload.size(), 6u);
}

TEST_F(BalloonGames, AMissRepeatsTheItemWithTheSameLayoutAndAHitThenScoresTwenty) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    std::vector<std::string> first, second;
    auto layout = [](std::vector<std::string>& out) {
        return [&out] {
            for (int s = 1; s <= 4; ++s)
                out.push_back(Exercise->Answers[s].Get().Str());
        };
    };
    std::string missed;
    Script.When(DartReady).Call(layout(first)).Call([&missed] {
        missed = Exercise->Answers[Exercise->CorrectSlot % 4 + 1].Get().Str();
    });
    MissWhenReady();
    Script.When([] { return Dart->State == dsIdle || Dart->State == dsFalling; });
    Script.When(DartReady).Call(layout(second));
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(first, second);
    EXPECT_EQ(Score, 20);
    const auto log = ReadLog();
    ASSERT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkWrong, rkCorrect}));
    EXPECT_EQ(log[1].Text(), missed);
    EXPECT_EQ(log[2].Text(), "mela");
}

TEST_F(BalloonGames, TwoTimeOutsEndTheItemWithoutPointsAndTwoNoAnswerRecords) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.BalloonWait = 0;
    Settings.TargetCase = 2;
    int rounds = 0;
    // A new round puts the balloons back at the bottom.
    Script.When([&rounds] {
        if (Balloons[1] && Balloons[1]->Y == 154) ++rounds;
        return false;
    });
    PlayGame();
    EXPECT_EQ(rounds, 2);
    EXPECT_EQ(Score, 0);
    const auto log = ReadLog();
    ASSERT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkNoAnswer, rkNoAnswer}));
    EXPECT_EQ(log[1].Text(), "MELA");
    EXPECT_EQ(log[2].Text(), "MELA");
}

TEST_F(BalloonGames, ASecondMissMovesOnToANewItem) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n"
                               "rosso\r\nverde\r\nblu\r\ngiallo\r\n");
    std::string firstWord, secondWord;
    Script.When(DartReady).Call([&] { firstWord = Exercise->WordText().Str(); });
    MissWhenReady();
    Script.When([] { return Dart->State == dsFalling; });
    MissWhenReady();
    Script.When([] { return Dart->State == dsFalling; });
    Script.When(DartReady).Call([&] { secondWord = Exercise->WordText().Str(); });
    HitWhenReady();
    PlayGame();
    EXPECT_NE(firstWord, secondWord);
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkWrong, rkWrong, rkCorrect}));
}

TEST_F(BalloonGames, LetterCasesApplyToTheWordBoxTheLabelsAndTheRecords) {
    WriteExercise("PROVA.PAC", "Gatto\r\nCane\r\nTopo\r\nMela\r\n");
    Settings.TargetCase = 2;
    Settings.AnswerCase = 3;
    std::string box;
    std::vector<std::string> labels;
    Script.When(DartReady).Call([&] {
        box = zefotest::ReadCentredText(160, 188, 4, 0);
        for (int i = 1; i <= 4; ++i) {
            const int n = static_cast<int>(Exercise->Answers[i].Length());
            labels.push_back(zefotest::ReadCodedText(5, 3, n, 0, Balloons[i]->LabelImage.get()));
        }
    });
    MissWhenReady();
    Script.When([] { return Dart->State == dsFalling; });
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(box, "MELA");
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (std::vector<std::string>{"cane", "gatto", "mela", "topo"}));
    const auto log = ReadLog();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].Kind(), rkWrong);
    EXPECT_EQ(log[1].Text(), LowerStr(ShortString(log[1].Text())).Str());
    EXPECT_EQ(log[2].Text(), "MELA");
}

namespace {

// Small accented letters 0xE0..0xFE and their capitals 0xC0..0xDE, without the signs 0xF7 and
// 0xD7; each row cut in two words of at most 15 letters.
std::string Latin1Row(int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c)
        if (c != 0xF7 && c != 0xD7) s += static_cast<char>(c);
    return s;
}

struct CaseDisplay {
    const char* Name;
    std::string Stored;
    uint16_t Mode; // the same for the word to find and the answers
    std::string Shown;
};

void PrintTo(const CaseDisplay& c, std::ostream* os) {
    *os << c.Name;
}

class AccentedCases : public BalloonGames, public ::testing::WithParamInterface<CaseDisplay> {};

} // namespace

// A mend: the capital-letters option showed "pur\xE8" as "PUR\xE8", since the case change
// touched ASCII letters only. The word box and the balloon labels now change the accented
// letters of Latin-1 too, both ways.
TEST_P(AccentedCases, TheWordBoxAndTheLabelsShowTheWordInTheChosenCase) {
    const CaseDisplay& c = GetParam();
    WriteExercise("PROVA.PAC", "a\r\nb\r\nc\r\n" + c.Stored + "\r\n");
    Settings.TargetCase = c.Mode;
    Settings.AnswerCase = c.Mode;
    const int n = static_cast<int>(c.Shown.size());
    std::string box, label;
    Script.When(DartReady).Call([&] {
        box = zefotest::ReadCentredText(160, 188, n, 0);
        label = zefotest::ReadLabelText(*Balloons[Exercise->CorrectSlot]->LabelImage);
    });
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(box, c.Shown);
    EXPECT_EQ(label, c.Shown);
    EXPECT_EQ(Score, 40);
}

INSTANTIATE_TEST_SUITE_P(
    Latin1, AccentedCases,
    ::testing::Values(
        CaseDisplay{"Pure", "pur\xE8", 2, "PUR\xC8"}, CaseDisplay{"Citta", "citt\xE0", 2, "CITT\xC0"},
        CaseDisplay{"Perche", "perch\xE9", 2, "PERCH\xC9"},
        CaseDisplay{"BackToSmall", "PUR\xC8", 3, "pur\xE8"},
        CaseDisplay{"AsStored", "Pur\xE8", 1, "Pur\xE8"},
        CaseDisplay{"SmallRowFirstHalf", Latin1Row(0xE0, 0xEE), 2, Latin1Row(0xC0, 0xCE)},
        CaseDisplay{"SmallRowSecondHalf", Latin1Row(0xEF, 0xFE), 2, Latin1Row(0xCF, 0xDE)},
        CaseDisplay{"CapitalRowFirstHalf", Latin1Row(0xC0, 0xCE), 3, Latin1Row(0xE0, 0xEE)},
        CaseDisplay{"CapitalRowSecondHalf", Latin1Row(0xCF, 0xDE), 3, Latin1Row(0xEF, 0xFE)},
        // Signs and letters without a Latin-1 partner stay as they are.
        CaseDisplay{"NoPartnerUp", "\xF7\xD7\xFF\xDF\xB5\xAA", 2, "\xF7\xD7\xFF\xDF\xB5\xAA"},
        CaseDisplay{"NoPartnerDown", "\xF7\xD7\xFF\xDF\xB5\xAA", 3, "\xF7\xD7\xFF\xDF\xB5\xAA"}),
    [](const ::testing::TestParamInfo<CaseDisplay>& info) { return info.param.Name; });


TEST_F(BalloonGames, EveryFrameLastsFiveTicksAndSleepsOnceToItsEnd) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    int32_t first = 0, last = 0;
    std::vector<uint32_t> sleeps;
    Script.When(DartReady)
        .Call([&] {
            Time.Clock.Sleeps.clear();
            first = GetTicks();
        })
        .Wait(20)
        .Call([&] {
            last = GetTicks();
            sleeps = Time.Clock.Sleeps;
        });
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(last - first, 20 * 5);
    EXPECT_EQ(sleeps, std::vector<uint32_t>(20, 50));
}

TEST_F(BalloonGames, TheQuitQuestionAnsweredNoLetsNoTimerRun) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.BalloonWait = 2; // 200 ticks at the top; the question stays open for 500
    int32_t before = 0, after = 0;
    Script.When([] { return Balloons[1]->State == bsWaiting; })
        .Call([&before] { before = GetTicks(); })
        .Esc()
        .Wait(100)
        .Esc()
        .Wait(5) // the question closes and a few frames follow
        .Call([&after] { after = GetTicks(); });
    HitWhenReady();
    PlayGame();
    EXPECT_LT(after - before, 60);
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect}));
}

TEST_F(BalloonGames, TheQuitQuestionAnsweredYesAbortsTheGame) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n"
                               "rosso\r\nverde\r\nblu\r\ngiallo\r\n");
    Script.When(DartReady).Esc().Wait(3).Enter();
    PlayGame();
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkAborted}));
    EXPECT_EQ(ReadLog()[1].Payload.size(), 1u);
}

TEST_F(BalloonGames, TheQuitQuestionAnsweredYesDuringTheTailAbortsTheGame) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    HitWhenReady();
    // The item is over once its labels are gone; the tail follows.
    Script.When([] { return Score == 40 && !Balloons[1]->LabelImage; }).Esc().Wait(3).Enter();
    PlayGame();
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect, rkAborted}));
}

TEST_F(BalloonGames, AnExerciseWithoutACompleteItemShowsTheNoticeAndLogsNothing) {
    WriteExercise("PROVA.PAC", "uno\r\ndue\r\n\r\ntre\r\n");
    Script.Wait(2).Enter();
    PlayGame();
    EXPECT_TRUE(Script.Finished()); // the notice took the Enter
    EXPECT_FALSE(AbortGame);
    EXPECT_TRUE(ReadLog().empty());
}

// A teacher writes "città", "perché", "caffè" and "però" with another editor: a Linux one
// (UTF-8), Windows Notepad saving "Unicode" (UTF-16 with its byte-order mark and CR LF), a Mac
// tool that keeps accents as marks of their own (UTF-8 NFD). The balloons, the word box and the
// results record show the same Latin-1 letters as for the file the program's own editor writes.
TEST_F(BalloonGames, AnExerciseFromAnotherEditorPlaysAndLogsItsLettersAsLatin1) {
    const std::u16string words = u"citt\u00E0\r\nperch\u00E9\r\ncaff\u00E8\r\nper\u00F2\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"Latin-1", "citt\xE0\r\nperch\xE9\r\ncaff\xE8\r\nper\xF2\r\n"},
        {"UTF-8", "citt\xC3\xA0\nperch\xC3\xA9\ncaff\xC3\xA8\nper\xC3\xB2\n"},
        {"UTF-8 with a byte-order mark",
         "\xEF\xBB\xBF"
         "citt\xC3\xA0\r\nperch\xC3\xA9\r\ncaff\xC3\xA8\r\nper\xC3\xB2\r\n"},
        {"UTF-16 little-endian, as Notepad saves Unicode", zefotest::Utf16(words, false)},
        {"UTF-16 big-endian", zefotest::Utf16(words, true)},
        {"UTF-8 NFD, as a Mac tool saves it",
         "citta\xCC\x80\nperche\xCC\x81\ncaffe\xCC\x80\npero\xCC\x80\n"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("utenti.dat");
        std::filesystem::remove("utenti.ana");
        WriteExercise("PROVA.PAC", c.bytes);
        std::vector<std::string> labels;
        std::string box;
        Script.When(DartReady).Call([&] {
            for (int i = 1; i <= 4; ++i)
                labels.push_back(zefotest::ReadLabelText(*Balloons[i]->LabelImage));
            box = zefotest::ReadCentredText(160, 188, 4, 0);
        });
        HitWhenReady();
        PlayGame();
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels,
                  (std::vector<std::string>{"caff\xE8", "citt\xE0", "perch\xE9", "per\xF2"}))
            << c.what;
        EXPECT_EQ(box, "per\xF2") << c.what;
        EXPECT_EQ(Score, 40) << c.what;
        const auto log = ReadLog();
        ASSERT_EQ(log.size(), 2u) << c.what;
        EXPECT_EQ(log[1].Kind(), rkCorrect) << c.what;
        EXPECT_EQ(log[1].Text(), "per\xF2") << c.what;
    }
}

// Files as teachers make them: lines longer than a word (each word cut as the editor cuts it,
// so the word to find is never lost), a file of the game's editor with a line added by another
// (each line read in its own encoding), Windows' ANSI, word processors' curly apostrophes. The
// balloons, the word box and the results record show the words the editor shows.
TEST_F(BalloonGames, ATeachersFilePlaysTheWordsTheEditorShows) {
    for (const zefotest::TeacherFile& c : zefotest::TeacherFiles()) {
        std::filesystem::remove("utenti.dat");
        std::filesystem::remove("utenti.ana");
        WriteExercise("PROVA.PAC", c.Bytes);
        const std::string& word = c.Words[3];
        std::vector<std::string> labels;
        std::string box;
        Script.When(DartReady).Call([&] {
            for (int i = 1; i <= 4; ++i)
                labels.push_back(zefotest::ReadLabelText(*Balloons[i]->LabelImage));
            box = zefotest::ReadCentredText(160, 188, static_cast<int>(word.size()), 0);
        });
        HitWhenReady();
        PlayGame();
        std::vector<std::string> words = c.Words;
        std::sort(words.begin(), words.end());
        std::sort(labels.begin(), labels.end());
        EXPECT_EQ(labels, words) << c.What;
        EXPECT_EQ(box, word) << c.What;
        const auto log = ReadLog();
        ASSERT_EQ(log.size(), 2u) << c.What;
        EXPECT_EQ(log[1].Kind(), rkCorrect) << c.What;
        EXPECT_EQ(log[1].Text(), word) << c.What;
    }
}

// Text that is no Latin-1 letters is never played as other letters: a letter Latin-1 has no
// place for ("€", "ő", in UTF-8 or UTF-16), an accent that makes no Latin-1 letter with its
// own ("ć" as "c" and U+0301), NULs (UTF-16 saved without its byte-order mark), a control
// character. The game shows a notice that names the file, the first line holding such a letter
// and the letter, plays nothing and logs nothing.
TEST_F(BalloonGames, AnExerciseWithTextThatIsNoLettersIsNamedInANoticeAndNotPlayed) {
    const struct {
        const char* what;
        std::string bytes;
        std::string place;
    } cases[] = {
        {"the euro sign in UTF-8", "uno\r\ndue\r\ntre\r\n5 \xE2\x82\xAC\r\n",
         "PROVA.PAC, riga 4: simbolo dell'euro"},
        {"o with double acute in UTF-8", "citt\xC3\xA0\nGy\xC5\x91r\nc\nd\n",
         "PROVA.PAC, riga 2: U+0151"},
        {"the euro sign in UTF-16", zefotest::Utf16(u"uno\r\ndue\r\ntre\r\n5 \u20AC\r\n", false),
         "PROVA.PAC, riga 4: simbolo dell'euro"},
        {"a letter beyond the basic plane in UTF-16",
         zefotest::Utf16(u"uno\r\ndue\r\ntre\r\n\U0001F431\r\n", true),
         "PROVA.PAC, riga 4: U+1F431"},
        {"c with acute in NFD",
         "uno\ndue\ntre\nc\xCC\x81"
         "ane\n",
         "PROVA.PAC, riga 4: accento \xB4"},
        {"the ellipsis after classic Mac line ends", "uno\rdue\rpo\xE2\x80\xA6\r",
         "PROVA.PAC, riga 3: puntini"},
        {"the euro sign in Windows-1252 amid UTF-8 lines",
         "citt\xC3\xA0\r\ncaff\xC3\xA8\r\n5 \x80\r\nd\r\n", "PROVA.PAC, riga 3: simbolo dell'euro"},
        {"the ellipsis in Windows-1252 in a line added to the game's editor's file",
         "citt\xE0\r\nb\r\nc\r\npo\x85\n", "PROVA.PAC, riga 4: puntini"},
        {"UTF-16 without its byte-order mark",
         zefotest::Utf16(u"uno\r\ndue\r\ntre\r\nquattro\r\n", false, false),
         "PROVA.PAC, riga 1: carattere nullo"},
        {"a control character", "uno\r\ndue\r\ntre\r\nquat\x01tro\r\n",
         "PROVA.PAC, riga 4: controllo"},
        {"UTF-16 cut in the middle of a unit", zefotest::Utf16(u"uno\r\ndue\r\ntre", false) + "x",
         "PROVA.PAC, riga 3"},
        // A word processor's signs in Windows-1252, as Word saves "Testo normale": named.
        {"curly quotes, a dash, the ellipsis and the euro in Windows-1252",
         "citt\xE0\r\n\x93gatto\x94 \x96 po\x85 5 \x80\r\nc\r\nd\r\n",
         "PROVA.PAC, riga 2: virgolette"},
        {"the closing curly quote in Windows-1252", "uno\r\ndue\r\nil \"tre\x94\r\nd\r\n",
         "PROVA.PAC, riga 3: virgolette"},
        {"the dash in Windows-1252", "uno\r\ndue \x96 tre\r\nc\r\nd\r\n",
         "PROVA.PAC, riga 2: lineetta"},
        // UTF-8: an accent the fonts draw alone is shown; other signs are named.
        {"the low quote in UTF-8",
         "uno\n\xE2\x80\x9E"
         "ciao\nc\nd\n",
         "PROVA.PAC, riga 2: virgolette"},
        {"a bullet in UTF-8", "\xE2\x80\xA2 uno\nb\nc\nd\n", "PROVA.PAC, riga 1: punto elenco"},
        {"a diaeresis that makes no letter in UTF-8", "uno\ndue\nx\xCC\x88\nd\n",
         "PROVA.PAC, riga 3: accento \xA8"},
        {"a double acute accent in UTF-8, which the fonts lack", "uno\no\xCC\x8B\nc\nd\n",
         "PROVA.PAC, riga 2: accento U+030B"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("utenti.dat");
        WriteExercise("PROVA.PAC", c.bytes);
        std::string line1, line2;
        Script.Wait(2)
            .Call([&] {
                line1 = zefotest::ReadCentredText(160, 80, 19, 0);
                line2 = zefotest::ReadCentredText(160, 95, static_cast<int>(c.place.size()), 0);
            })
            .Enter();
        PlayGame();
        EXPECT_TRUE(Script.Finished()) << c.what; // the notice took the Enter
        EXPECT_EQ(line1, "Lettere sconosciute") << c.what;
        EXPECT_EQ(line2, c.place) << c.what;
        EXPECT_EQ(Exercise, nullptr) << c.what;
        EXPECT_TRUE(ReadLog().empty()) << c.what;
    }
}

// The notice names the file as it is named on disk, whatever capitals the list's entry or the
// remembered choice gave it, so a teacher finds the file to mend.
TEST_F(BalloonGames, TheUnknownLetterNoticeNamesTheFileByItsNameOnDisk) {
    const struct {
        const char* file;
        const char* chosen;
        std::string place;
    } cases[] = {
        {"Animali.pac", "Animali", "Animali.pac, riga 3: simbolo dell'euro"},
        {"Animali.pac", "ANIMALI", "Animali.pac, riga 3: simbolo dell'euro"},
        {"animali.Pac", "ANIMALI", "animali.Pac, riga 3: simbolo dell'euro"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all("ESERCIZI");
        std::filesystem::create_directory("ESERCIZI");
        WriteExercise(c.file, "uno\r\ndue\r\n5 \xE2\x82\xAC\r\nquattro\r\n");
        Settings.Exercise(gkBalloons) = ShortString(c.chosen);
        std::string line2;
        Script.Wait(2)
            .Call([&] {
                line2 = zefotest::ReadCentredText(160, 95, static_cast<int>(c.place.size()), 0);
            })
            .Enter();
        PlayGame();
        EXPECT_TRUE(Script.Finished()) << c.file << " " << c.chosen;
        EXPECT_EQ(line2, c.place) << c.file << " " << c.chosen;
        EXPECT_EQ(Exercise, nullptr);
    }
}

// A list saved by a spreadsheet as CSV is not played as cells full of quotes and separators,
// nor told as a list without whole groups: one notice names the file and the first line that
// shows it, as far as it fits, and says how to save the list. Nothing is played or logged.
TEST_F(BalloonGames, ASpreadsheetsExportIsToldInANoticeAndNotPlayed) {
    const struct {
        const char* what;
        std::string bytes;
        std::string place;
    } cases[] = {
        {"cells in quotes between semicolons", "\"cane\";\"topo\"\r\n\"gallo\";\"gatto\"\r\n",
         "PROVA.PAC, riga 1: \"cane\";\"topo\""},
        {"one column, each line ended by a semicolon", "\r\ncane;\r\ntopo;\r\ngallo;\r\ngatto;\r\n",
         "PROVA.PAC, riga 2: cane;"},
        {"two rows of commas", "cane,topo,gallo,gatto\nsole,mare,luna,stella\n",
         "PROVA.PAC, riga 1: cane,topo,ga..."},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("utenti.dat");
        WriteExercise("PROVA.PAC", c.bytes);
        std::string line1, line2, line3;
        Script.Wait(2)
            .Call([&] {
                line1 = zefotest::ReadCentredText(160, 80, 18, 0);
                line2 = zefotest::ReadCentredText(160, 95, static_cast<int>(c.place.size()), 0);
                line3 = zefotest::ReadCentredText(160, 110, 40, 0);
            })
            .Enter();
        PlayGame();
        EXPECT_TRUE(Script.Finished()) << c.what; // the notice took the Enter
        EXPECT_EQ(line1, "Foglio di calcolo:") << c.what;
        EXPECT_EQ(line2, c.place) << c.what;
        EXPECT_EQ(line3, "Salvalo come testo, una parola per riga.") << c.what;
        EXPECT_EQ(Exercise, nullptr) << c.what;
        EXPECT_TRUE(ReadLog().empty()) << c.what;
    }
}

// An exercise with nothing to play is told as it is: a file without a word is empty; one whose
// words make no whole group of four (three lines) is not, and the notice says what it lacks.
TEST_F(BalloonGames, AnExerciseWithoutAWholeGroupIsToldWhatItLacks) {
    const struct {
        const char* what;
        std::string bytes;
        std::string line1;
    } cases[] = {
        {"no byte", "", "Esercizio vuoto"},
        {"blank lines only", "\r\n  \r\n\t\r\n", "Esercizio vuoto"},
        {"three lines", "gatto\r\ncane\r\ntopo\r\n", "Nessun gruppo intero"},
        {"one line", "gatto", "Nessun gruppo intero"},
    };
    for (const auto& c : cases) {
        WriteExercise("PROVA.PAC", c.bytes);
        std::string line1, line2;
        Script.Wait(2)
            .Call([&] {
                line1 = zefotest::ReadCentredText(160, 80, static_cast<int>(c.line1.size()), 0);
                line2 = zefotest::ReadCentredText(160, 95, 25, 0);
            })
            .Enter();
        PlayGame();
        EXPECT_TRUE(Script.Finished()) << c.what; // the notice took the Enter
        EXPECT_EQ(line1, c.line1) << c.what;
        EXPECT_EQ(line2, "Scegli un altro esercizio") << c.what;
        EXPECT_TRUE(ReadLog().empty()) << c.what;
    }
}

// An old log without its register, when no backup name is left for it: the game says at its
// start that the results are not saved, and the log stays as it was, neither replaced by a new
// register's nor added to; stderr names the register at the end.
TEST_F(BalloonGames, AnOldLogThatCannotBeKeptIsToldAndStaysAsItWas) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    std::filesystem::remove("utenti.ana");
    TempFolder::Write("utenti.dat", DatBytes({{1, {1, 2}}, {2, {3}}, {3, {4, 5, 6}}}));
    for (int n = 0; n <= MaxUserLogBackups; ++n)
        TempFolder::Write(UserLogBackupName("UTENTI", n).Str(), std::to_string(n));
    const std::string log = TempFolder::Read("utenti.dat");
    std::string line1;
    Script.Wait(2).Call([&] { line1 = zefotest::ReadCentredText(160, 80, 35, 0); }).Enter();
    Script.When(DartReady).Esc().Wait(3).Enter(); // quit: yes
    PlayGame();
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(line1, "I risultati non sono stati salvati.");
    EXPECT_EQ(TempFolder::Read("utenti.dat"), log);
    EXPECT_FALSE(std::filesystem::exists("utenti.ana"));
    EXPECT_EQ(TempFolder::Read("utenti.b99"), "99");
    const auto noted = TakeWriteFailures();
    ASSERT_EQ(noted.size(), 1u);
    EXPECT_EQ(noted[0].first, ShortString("UTENTI.ANA"));
    EXPECT_EQ(noted[0].second, NoLogBackupName);
}

// A log cut inside its last entry (a power loss during an append): the game's results follow
// the last whole entry, and the cut tail is kept under the log's backup name.
TEST_F(BalloonGames, ResultsAfterACutLogFollowTheLastWholeEntryAndTheTailIsKeptAside) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    {
        TUserFile users(UserFileBase, TUserSettings::ByteSize);
        users.FindByName("Anna");
        const auto bytes = Settings.ToBytes();
        ASSERT_EQ(users.WriteUser("Anna", bytes.data()), 0);
    }
    const std::string whole = TempFolder::Read("utenti.dat") + std::string("\x01\0\x01\0\x00", 5);
    const std::string tail("\x01\0\x11\0\x02\x09un", 8);
    TempFolder::Write("utenti.dat", whole + tail);
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(TempFolder::Read("utenti.bak"), tail);
    const std::string log = TempFolder::Read("utenti.dat");
    EXPECT_EQ(log.substr(0, whole.size()), whole);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkAborted, rkSessionStart, rkCorrect}));
}

TEST_F(BalloonGames, WithResultsOffNothingIsLoggedAndNoUserIsAdded) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.RecordResults = 0;
    HitWhenReady();
    PlayGame();
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(TempFolder::Read("utenti.dat").size(), 4u);
    EXPECT_EQ(TempFolder::Read("utenti.ana").size(), 6u);
}

TEST_F(BalloonGames, APlayerNotInTheRegisterIsAddedWithTheCurrentSettings) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    HitWhenReady();
    PlayGame();
    TUserFile users("UTENTI", TUserSettings::ByteSize);
    EXPECT_EQ(users.GetCount(), 1);
    ASSERT_TRUE(users.FindByName("anna"));
    TUserSettings stored;
    stored.FromBytes(users.GetData());
    EXPECT_EQ(stored.ExerciseName[0].Get(), ShortString("PROVA"));
    EXPECT_EQ(stored.BalloonWait, 1);
}

TEST_F(BalloonGames, TheDemonstrationWritesNothingAndPutsTheResultsSwitchBack) {
    WriteExercise("INTRO1.WRD", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    TempFolder::Write("zefo.str", zefotest::GameMessages() + "[GAME&]\r\n10:Ciao!\r\n11:-\r\n");
    DemoMode = 1;
    // The guide holds the balloons below its box until the player quits.
    int32_t waitY = 0;
    Script.When([] { return Balloons[1]->State == bsWaiting; })
        .Call([&waitY] { waitY = Balloons[1]->Y; })
        .Esc()
        .Wait(3)
        .Enter();
    PlayGame();
    EXPECT_EQ(waitY, 66);
    EXPECT_EQ(Settings.RecordResults, 1);
    EXPECT_TRUE(ReadLog().empty());
}

TEST_F(BalloonGames, TheScoreShowsAtMostFiveDigits) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    TGame game;
    DrawBackground();
    Score = 40;
    DrawScore();
    EXPECT_EQ(zefotest::ReadCentredText(294, 181, 5, 255), "00040");
    Score = 123456;
    DrawScore();
    EXPECT_EQ(zefotest::ReadCentredText(294, 181, 5, 255), "12345");
    // The box is copied back from the background before the text: nothing of "00040" is left.
    EXPECT_EQ(Screen->GetPixel(274, 176), zefotest::SkyAt(274, 176));
}

TEST_F(BalloonGames, AFinishedGameOffersTheScoreToTheTopTenWhereTheNameMayBeChanged) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.TopTenOn = 1;
    HitWhenReady();
    // After the item and the tail of just over a second (a turn a tick) the name dialog asks.
    Script.When([] { return Score == 40 && !Balloons[1]->LabelImage; }).Wait(105);
    for (int i = 0; i < 4; ++i)
        Script.Key(SDLK_DELETE);
    Script.Key(SDLK_l, 'L')
        .Key(SDLK_u, 'u')
        .Key(SDLK_c, 'c')
        .Key(SDLK_a, 'a')
        .Enter()
        .Wait(5)
        .Esc();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_EQ(UserName.Get(), ShortString("Luca"));
    ExpectFirstTopTenScore(40);
}

// A child playing with the space bar as the switch presses it on the name question's OK and
// holds it for 0.4 s, as many switch users do: the press answers the question, and the top ten
// then shown stays open (its repeat and its release do nothing there) until the switch is
// pressed again.
TEST_F(BalloonGames, ASwitchHeldOverTheNameQuestionLeavesTheTopTenOpen) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.TopTenOn = 1;
    Settings.InputMode = 2;
    Settings.SwitchDriver = ShortString("SKEY.DRV");
    const ShortString player = UserName.Get();
    HitWhenReady();
    Script.When([] { return Score == 40 && !Balloons[1]->LabelImage; }).Wait(105);
    // The helper moves to OK with Tab; the child's press, held for 0.4 s.
    Script.Key(SDLK_TAB).Wait(2).SpaceDown().Wait(40).SpaceUp().Wait(30);
    Script.Key(SDLK_SPACE, 32); // pressed again: it closes the table
    PlayGame();
    EXPECT_TRUE(Script.Finished()); // the table took the last press: it was still open
    EXPECT_EQ(UserName.Get(), player);
    ExpectFirstTopTenScore(40);
}

// The space bar as the switch, pressed while the name question shows the player's name in its
// field, tapped or held for 3 s: the press confirms the name as it is (no blank typed), and the
// top ten opens with it in the first row, staying open until the switch is pressed again.
TEST_F(BalloonGames, TheSpaceBarSwitchConfirmsTheNameQuestionWithTheNameShown) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.TopTenOn = 1;
    Settings.InputMode = 2;
    Settings.SwitchDriver = ShortString("SKEY.DRV");
    for (const int held : {0, 300}) {
        SCOPED_TRACE(held == 0 ? "a tap" : "held 3 s");
        std::filesystem::remove("zefo.hit");
        HitWhenReady();
        Script.When([] { return Score == 40 && !Balloons[1]->LabelImage; }).Wait(105);
        if (held == 0) Script.Key(SDLK_SPACE, 32);
        else Script.SpaceDown().Wait(held).SpaceUp();
        Script.Wait(30).Key(SDLK_SPACE, 32); // pressed again: it closes the table
        PlayGame();
        EXPECT_TRUE(Script.Finished()); // the table took the last press: it was still open
        EXPECT_EQ(UserName.Get(), ShortString("Anna"));
        ExpectFirstTopTenScore(40);
        // The first row's name, stored with the 4-bit halves of each byte exchanged.
        const std::string hit = TempFolder::Read("zefo.hit");
        std::string first;
        for (size_t i = 1; i <= static_cast<uint8_t>(hit[0]); ++i) {
            const auto b = static_cast<uint8_t>(hit[i]);
            first += static_cast<char>((b << 4 | b >> 4) & 0xFF);
        }
        EXPECT_EQ(first, "Anna");
    }
}

TEST_F(BalloonGames, AnAbortedGameIsNotOfferedToTheTopTen) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    Settings.TopTenOn = 1;
    HitWhenReady();
    Script.When([] { return Score == 40; }).Esc().Wait(3).Enter();
    PlayGame();
    EXPECT_TRUE(AbortGame);
    EXPECT_FALSE(std::filesystem::exists("zefo.hit"));
}

// On a full disk the first write of a game's results that fails is its last: the game plays on
// without results (its notice says so, and stderr names the file once), and nothing reaches
// the log without its player's record or its game's start.
TEST_F(BalloonGames, AfterAWriteOfItsResultsFailsTheGameWritesNoMore) {
    SmallDisk disk(256 * 1024, false);
    if (!disk.Mounted()) GTEST_SKIP() << SmallDisk::NotMounted;
    struct Case {
        const char* What;
        const char* Player;
        size_t LogSize; // the log holds one entry of user 1 of this many bytes in all
        const char* Failed;
    };
    const Case cases[] = {
        // Six users fill the register's 4096-byte page: a seventh cannot be added, while the
        // log's page has room for the game.
        {"a new player", "Nuovo", 9, ".ANA"},
        // The log's page has room for the aborted game's entry, not for the game's start.
        {"a registered player", "U1", 4096 - 5, ".DAT"},
    };
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n"
                               "rosso\r\nverde\r\nblu\r\ngiallo\r\n");
    UserFileBase = disk.Path + "/UTENTI";
    const std::string ana = disk.Path + "/utenti.ana", dat = disk.Path + "/utenti.dat";
    for (const Case& c : cases) {
        {
            TUserFile users(UserFileBase, TUserSettings::ByteSize);
            const auto bytes = Settings.ToBytes();
            for (int i = 1; i <= 6; ++i) {
                users.FindByName("U" + IntToShortStr(i));
                users.WriteUser("U" + IntToShortStr(i), bytes.data());
            }
        }
        TempFolder::Write(dat, DatBytes({{1, std::vector<uint8_t>(c.LogSize - 8, 0)}}));
        const std::string anaBefore = TempFolder::Read(ana), datBefore = TempFolder::Read(dat);
        disk.Fill();
        UserName = ShortString(c.Player);
        Script.Wait(2).Enter();                       // the notice: results not saved
        Script.When(DartReady).Esc().Wait(3).Enter(); // quit: yes
        PlayGame();
        EXPECT_TRUE(AbortGame) << c.What;
        EXPECT_EQ(TempFolder::Read(ana), anaBefore) << c.What;
        EXPECT_EQ(TempFolder::Read(dat), datBefore) << c.What;
        const auto noted = TakeWriteFailures();
        ASSERT_EQ(noted.size(), 1u) << c.What;
        EXPECT_EQ(noted[0].first, UserFileBase + c.Failed) << c.What;
        EXPECT_EQ(noted[0].second, ENOSPC) << c.What;
        disk.Free();
        std::filesystem::remove(ana);
        std::filesystem::remove(dat);
    }
    UserFileBase = "UTENTI";
}
