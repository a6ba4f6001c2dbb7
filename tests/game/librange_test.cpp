// The shooting range played through pushed keys: hits and misses with their scores and
// records, running out of shots or answers, the disc's flight and timings, the blinking word
// and firing with the select switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "base/librandom.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/librange.h"
#include "game/zefodata.h"
#include "support/game_fixture.h"
#include "support/screen_fixture.h"

using zefotest::GameFixture;

namespace {

class Range : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings.GameKind = gkRange;
        Settings.ExerciseName[1] = ShortString("PROVA");
        Settings.WordTime = 5;
        Settings.WordPause = 1;
        Settings.ShotsChoice = 2;
        WriteExercise("PROVA.PIA", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    }
    // Seeds the random generator so that the first item puts the word to find in Slot.
    static void LayoutWithWordIn(int slot) {
        for (uint32_t seed = 1; seed < 1000; ++seed) {
            RandSeed(seed);
            TExerciseList list("PROVA.PIA");
            list.NewRound();
            if (list.CorrectSlot == slot) {
                RandSeed(seed);
                return;
            }
        }
        FAIL() << "no seed puts the word in slot " << slot;
    }
    // Fires (Enter) while the disc shows the answer of Slot.
    void FireAt(int slot) {
        Script.When([slot] { return WordDisc->State == wsShow && WordDisc->Slot == slot; }).Enter();
    }
    // The answer of a slot as shown.
    static std::string Answer(int slot) { return Exercise->AnswerText(slot).Str(); }
};

} // namespace

TEST_F(Range, AHitWithTheFirstShotScoresFortyAndEndsTheItem) {
    LayoutWithWordIn(2);
    FireAt(2);
    std::vector<uint8_t> states;
    uint16_t shotsWhileFiring = 0, shotsAfter = 0;
    int pieces = 0;
    Script.When([] { return WordDisc->State == wsHitCorrect; }).Call([&] {
        shotsWhileFiring = Shots->Count;
    });
    Script.When([&] {
        states.push_back(WordDisc->State);
        return WordDisc->State == wsExploded;
    });
    Script.Call([&] {
        shotsAfter = Shots->Count;
        pieces = Fragments->Count;
    });
    PlayGame();
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(shotsWhileFiring, 3);
    EXPECT_EQ(shotsAfter, 2);
    EXPECT_EQ(pieces, 9);
    // The word box stays for the ten frames of the shot.
    EXPECT_EQ(std::count(states.begin(), states.end(), wsHitCorrect), 10);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect}));
    EXPECT_EQ(ReadLog()[1].Text(), "mela");
}

TEST_F(Range, EachWrongShotCostsTenOrTwentyPointsOfTheHit) {
    for (int misses = 1; misses <= 2; ++misses) {
        LayoutWithWordIn(3);
        std::vector<std::string> wrong;
        for (int s = 1; s <= misses; ++s) {
            FireAt(s);
            Script.Call([&wrong, s] { wrong.push_back(Answer(s)); });
        }
        FireAt(3);
        PlayGame();
        EXPECT_EQ(Score, misses == 1 ? 20 : 10);
        const auto log = ReadLog();
        ASSERT_EQ(log.size(), static_cast<size_t>(misses) + 2 + (misses == 2 ? 3 : 0));
        const size_t base = misses == 2 ? 3 : 0; // the first game's records come first
        EXPECT_EQ(log[base].Kind(), rkSessionStart);
        for (int s = 1; s <= misses; ++s) {
            EXPECT_EQ(log[base + s].Kind(), rkWrong);
            EXPECT_EQ(log[base + s].Text(), wrong[s - 1]);
        }
        EXPECT_EQ(log[base + misses + 1].Kind(), rkCorrect);
    }
}

TEST_F(Range, TwoWrongShotsWithTwoShotsEndTheItemWithNoShotsLeft) {
    Settings.ShotsChoice = 1;
    LayoutWithWordIn(4);
    std::string second;
    FireAt(1);
    FireAt(2);
    Script.Call([&] { second = Answer(2); });
    std::vector<int> slotsShown;
    Script.When([&] {
        if (WordDisc->State == wsShow) slotsShown.push_back(WordDisc->Slot);
        return false;
    });
    PlayGame();
    EXPECT_TRUE(slotsShown.empty()); // neither the third nor the fourth answer came
    EXPECT_EQ(Score, 0);
    const auto log = ReadLog();
    ASSERT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkWrong, rkWrong, rkNoShots}));
    EXPECT_EQ(log[3].Text(), second);
}

TEST_F(Range, TheFourthAnswerPassingEndsTheItemWithNoAnswer) {
    LayoutWithWordIn(3);
    std::string fourth;
    Script.When([] { return WordDisc->Slot == 4; }).Call([&] { fourth = Answer(4); });
    PlayGame();
    const auto log = ReadLog();
    ASSERT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkNoAnswer}));
    EXPECT_EQ(log[1].Text(), fourth);
}

// The shooting range sets every text of an item in the one application font: the word box and
// the disc's word box show each long answer in it, as wide as it comes, in either letter case,
// so no answer's shape stands out from the others.
class RangeFace : public Range, public ::testing::WithParamInterface<uint16_t> {};

TEST_P(RangeFace, TheWordBoxAndEveryAnswerAreSetInTheApplicationFont) {
    WriteExercise("PROVA.PIA",
                  "quarantatr\xe9\r\ncinquantatr\xe9\r\nsessantatr\xe9\r\nsettantatr\xe9\r\n");
    Settings.TargetCase = Settings.AnswerCase = GetParam();
    // A text of the application font (8 pixels a letter) centred on (160, Y).
    const auto shownAt = [](const std::string& text, int32_t y) {
        const int n = static_cast<int>(text.size());
        return zefotest::ReadCodedText(160 - (8 * n - 1) / 2, y - 3, n, 0);
    };
    std::vector<std::string> shown, expected;
    for (int slot = 1; slot <= 4; ++slot)
        Script.When([slot] { return WordDisc->State == wsShow && WordDisc->Slot == slot; })
            .Call([&, slot] {
                if (slot == 1) {
                    const std::string word = Exercise->WordText().Str();
                    shown.push_back("box: " + shownAt(word, WordBoxY[gkRange]));
                    expected.push_back("box: " + word);
                }
                shown.push_back("disc: " + shownAt(Answer(slot), 100));
                expected.push_back("disc: " + Answer(slot));
            });
    PlayGame();
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(LetterCases, RangeFace, ::testing::Values(uint16_t{2}, uint16_t{3}),
                         [](const auto& info) {
                             return std::string(info.param == 2 ? "Capitals" : "SmallLetters");
                         });

TEST_F(Range, AWrongShotOnTheFourthAnswerEndsWithNoAnswerEvenWithoutShots) {
    Settings.ShotsChoice = 1;
    LayoutWithWordIn(1);
    std::string fourth;
    FireAt(3);
    FireAt(4);
    Script.Call([&] { fourth = Answer(4); });
    PlayGame();
    const auto log = ReadLog();
    ASSERT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkWrong, rkWrong, rkNoAnswer}));
    EXPECT_EQ(log[3].Text(), fourth);
}

TEST_F(Range, EveryItemIsPlayedOnceAndFiringOutsideTheShowDoesNothing) {
    WriteExercise("PROVA.PIA",
                  "gatto\r\ncane\r\ntopo\r\nmela\r\nrosso\r\nblu\r\nverde\r\ngiallo\r\n");
    int firedStates = 0;
    // Enter while the disc flies in, while it pauses and before it comes.
    Script.When([] { return WordDisc->State == wsNone; }).Enter();
    Script.When([] { return WordDisc->State == wsFlyIn; }).Enter();
    Script.When([] { return WordDisc->State == wsPause; }).Enter();
    Script.When([&] {
        if (Rifle->State == rsFiring) ++firedStates;
        return false;
    });
    PlayGame();
    EXPECT_EQ(firedStates, 0);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkNoAnswer, rkNoAnswer}));
    const auto log = ReadLog();
    EXPECT_NE(log[1].Text(), log[2].Text());
}

TEST_F(Range, TheDiscFliesInGrowingAndOutShrinkingAlongItsPath) {
    std::vector<std::pair<int32_t, int32_t>> in, out;
    std::vector<std::pair<int, int>> inSize;
    int showFrame = 0, pauseFrame = 0;
    Script.When([&] {
        if (WordDisc->State == wsFlyIn) {
            in.push_back({WordDisc->X, WordDisc->Y});
            inSize.push_back({WordDisc->W, WordDisc->H});
        }
        if (WordDisc->State == wsShow && showFrame == 0) showFrame = static_cast<int>(in.size());
        if (WordDisc->State == wsFlyOut) out.push_back({WordDisc->X, WordDisc->Y});
        if (WordDisc->State == wsPause && pauseFrame == 0)
            pauseFrame = static_cast<int>(out.size()) + 1;
        return pauseFrame != 0;
    });
    Script.Esc().Wait(3).Enter();
    PlayGame();
    // Launched at (3, 125) as a 6 by 4 disc; the word box in the seventh frame after.
    const std::vector<std::pair<int32_t, int32_t>> wantIn = {
        {3, 125}, {25, 119}, {47, 114}, {69, 110}, {91, 107}, {113, 105}, {135, 104}};
    EXPECT_EQ(in, wantIn);
    EXPECT_EQ(inSize.front(), (std::pair<int, int>{6, 4}));
    EXPECT_EQ(inSize.back(), (std::pair<int, int>{30, 10}));
    EXPECT_EQ(showFrame, 7);
    // Out from (185, 104); the pause begins in the sixth frame after.
    const std::vector<std::pair<int32_t, int32_t>> wantOut = {{185, 104}, {207, 104}, {229, 105},
                                                              {251, 107}, {273, 110}, {295, 114}};
    EXPECT_EQ(out, wantOut);
    EXPECT_EQ(pauseFrame, 7);
}

TEST_F(Range, AShortWordTimeShowsEachAnswerForThreeFrames) {
    Settings.WordTime = 1;
    std::vector<int> shown(5, 0);
    Script.When([&] {
        if (WordDisc->State == wsShow) ++shown[WordDisc->Slot];
        return false;
    });
    PlayGame();
    EXPECT_EQ(shown, (std::vector<int>{0, 3, 3, 3, 3}));
}

TEST_F(Range, TheWordBlinksThreeTimesAndTheFirstDiscComesAfterTwoAndAHalfSeconds) {
    Settings.HideWord = 1;
    std::vector<std::pair<long, uint16_t>> changes;
    long launched = 0;
    bool erased = false;
    uint16_t last = 255;
    Script.When([&] {
        if (Exercise->BoxColour != last) {
            last = Exercise->BoxColour;
            changes.push_back({Script.Turns, last});
        }
        if (WordDisc->State == wsFlyIn) {
            launched = Script.Turns;
            erased = Screen->GetPixel(160, 4) == zefotest::SkyAt(160, 4);
            return true;
        }
        return false;
    });
    Script.Esc().Wait(3).Enter();
    PlayGame();
    // Frame k runs 5 (k - 1) ticks after the item started: a change on the first frame after
    // more than 15 ticks, the disc on the first after more than 250.
    const std::vector<std::pair<long, uint16_t>> want = {{5, 7},    {9, 255}, {13, 7},
                                                         {17, 255}, {21, 7},  {25, 255}};
    EXPECT_EQ(changes, want);
    EXPECT_EQ(launched, 52);
    EXPECT_TRUE(erased);
}

TEST_F(Range, TheSelectSwitchFiresOneFrameLater) {
    Settings.InputMode = 2;
    Settings.SwitchDriver = ShortString("SKEY.DRV");
    LayoutWithWordIn(1);
    Script.When([] { return WordDisc->State == wsShow; }).SpaceDown();
    Script.When([] { return Rifle->State == rsFiring; }).SpaceUp();
    PlayGame();
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect}));
}

// Enter or the switch held from the first answer's show until the third answer shows, as a
// child holds a switch: one shot, at the first answer. The program's own repeat of the held
// key fires no second shot at the answers that follow.
TEST_F(Range, AKeyOrSwitchHeldFiresOneShot) {
    const struct {
        const char* What;
        uint16_t InputMode;
        bool SpaceBar; // the space bar as the switch, else Enter
    } cases[] = {
        {"Enter with keyboard and mouse", 1, false},
        {"Enter in switch mode", 2, false},
        {"the space-bar switch", 2, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        Settings.InputMode = c.InputMode;
        Settings.SwitchDriver = ShortString("SKEY.DRV");
        LayoutWithWordIn(3);
        int shots = 0;
        bool wasFiring = false;
        auto countShots = [&] {
            if (Rifle->State == rsFiring && !wasFiring) ++shots;
            wasFiring = Rifle->State == rsFiring;
        };
        Script.When([] { return WordDisc->State == wsShow && WordDisc->Slot == 1; });
        if (c.SpaceBar) Script.SpaceDown();
        else Script.Down(SDLK_RETURN);
        Script.When([&] {
            countShots();
            return WordDisc->State == wsShow && WordDisc->Slot == 3;
        });
        if (c.SpaceBar) Script.SpaceUp();
        else Script.Up(SDLK_RETURN);
        Script.When([&] {
            countShots();
            return WordDisc->State == wsShow && WordDisc->Slot == 4;
        });
        const size_t before = LogKinds().size(); // the records of the cases before
        PlayGame();
        EXPECT_TRUE(Script.Finished());
        EXPECT_EQ(shots, 1);
        const std::vector<int> kinds = LogKinds();
        EXPECT_EQ(std::vector<int>(kinds.begin() + static_cast<long>(before), kinds.end()),
                  (std::vector<int>{rkSessionStart, rkWrong, rkNoAnswer}));
    }
}

TEST_F(Range, TheSightAndTheShotsAreDrawnAndAUsedShotIsPutBack) {
    LayoutWithWordIn(1);
    std::vector<uint8_t> before, after;
    auto shots = [](std::vector<uint8_t>& v) {
        return [&v] {
            for (int i = 0; i < 3; ++i)
                v.push_back(Screen->GetPixel(12 + 12 * i, 180));
        };
    };
    bool sight = false;
    Script.When([] { return WordDisc->State == wsShow; }).Call(shots(before)).Call([&] {
        sight = Screen->GetPixel(220, 100) == 240 && Screen->GetPixel(256, 100) == 240 &&
                Screen->GetPixel(160, 50) == 240 && Screen->GetPixel(160, 180) == 240;
    });
    Script.Enter();
    Script.When([] { return WordDisc->State == wsExploded; }).Call(shots(after));
    PlayGame();
    EXPECT_TRUE(sight);
    EXPECT_EQ(before, (std::vector<uint8_t>(3, zefotest::ShotColour)));
    EXPECT_EQ(after, (std::vector<uint8_t>{zefotest::ShotColour, zefotest::ShotColour,
                                           zefotest::SkyAt(36, 180)}));
}

namespace {

class Sight : public zefotest::ScreenFixture {
protected:
    // The sight drawn point by point and line by line in colour 240.
    static void DrawSightByHand() {
        Screen->SetColor(240);
        Screen->Ellipse(160, 100, 60, 50);
        Screen->Ellipse(160, 100, 96, 80);
        for (int32_t s = -1; s <= 1; s += 2) {
            Screen->Line(160 + 60 * s, 100, 160 + 96 * s, 100);
            Screen->Line(160, 100 + 50 * s, 160, 100 + 80 * s);
            for (int32_t j = 1; j <= 5; ++j) {
                const int32_t x = 160 + s * (60 + 6 * j);
                Screen->Line(x, 99 - j, x, 101 + j);
                const int32_t y = 100 - s * (50 + 5 * j);
                Screen->Line(159 - j, y, 161 + j, y);
            }
        }
    }
    static std::vector<uint8_t> Picture() {
        std::vector<uint8_t> px;
        for (int32_t y = 0; y <= MaxY; ++y)
            for (int32_t x = 0; x <= MaxX; ++x)
                px.push_back(Pixel(x, y));
        return px;
    }
};

} // namespace

TEST_F(Sight, TheSightHasThePixelsAndTheBoxOfItsEllipsesAndLines) {
    const TGraphRect clips[] = {{0, 0, 319, 199},
                                {0, 0, 159, 99},       // a quarter of it
                                {100, 60, 200, 150},   // the inner ring and parts of the outer
                                {300, 190, 319, 199}}; // none of it
    for (const TGraphRect& clip : clips) {
        SCOPED_TRACE(testing::Message() << "clip " << clip.X1 << "," << clip.Y1);
        FillPattern();
        Screen->Update();
        Screen->SetClip(clip);
        DrawSightByHand();
        const std::vector<uint8_t> expected = Picture();
        const TGraphRect box = Screen->DirtyRects[1];
        FillPattern();
        Screen->Update();
        Screen->AddDirtyRect(5, 5, 6, 6); // an earlier mark of the frame
        DrawSight();
        EXPECT_EQ(Picture(), expected);
        const TGraphRect& r = Screen->DirtyRects[1];
        EXPECT_EQ(std::make_tuple(r.X1, r.Y1, r.X2, r.Y2), std::make_tuple(5, 5, box.X2, box.Y2));
        EXPECT_EQ(std::make_tuple(box.X1, box.Y1), std::make_tuple(64, 20));
        Screen->Update();
    }
    Screen->SetClip({0, 0, 319, 199});
}

// A MENU.CFG whose number of shots is out of range (65535 once left the range with no
// cartridges: the child could not fire) starts the next game with the default three shots.
TEST_F(Range, AMenuCfgWithShotsOutOfRangeStartsWithTheDefaultShots) {
    Settings.ShotsChoice = 65535;
    ASSERT_EQ(WriteCfg("MENU.CFG"), 0);
    Settings = TUserSettings();
    LoadMenuCfg();
    ASSERT_EQ(Settings.GameKind, gkRange);
    LayoutWithWordIn(2);
    uint16_t shotsAtTheStart = 0;
    Script.When([] { return WordDisc && WordDisc->State == wsShow; }).Call([&] {
        shotsAtTheStart = Shots->Count;
    });
    FireAt(2);
    Script.When([] { return WordDisc->State == wsExploded; });
    PlayGame();
    EXPECT_EQ(shotsAtTheStart, 3);
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect}));
}
