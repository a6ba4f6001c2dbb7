// Choosing a balloon with switches: the automatic scan with one switch (the space bar through
// its driver), stepping with a second switch, and the joystick's directions.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "support/game_fixture.h"

using zefotest::GameFixture;

namespace {

bool DartReady() {
    return Dart && Dart->State == dsReady;
}

class BalloonSwitch : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings.GameKind = gkBalloons;
        Settings.ExerciseName[0] = ShortString("PROVA");
        Settings.BalloonWait = 60;
        Settings.InputMode = 2;
        Settings.SwitchDriver = ShortString("SKEY.DRV");
        Settings.SwitchParams = ShortString("");
        Settings.ScanTime = 5;
        WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    }
    // The balloons whose labels show the selection colours.
    static std::vector<int> Highlighted() {
        std::vector<int> v;
        for (int i = 1; i <= 4; ++i)
            if (Balloons[i]->Highlighted) v.push_back(i);
        return v;
    }
};

// A game with its switch device, stopped before its first item, for stepping the selection by
// hand.
class SwitchSelection : public BalloonSwitch {
protected:
    void Press(uint8_t bits) {
        SwitchState[1] = bits;
        Dart->HandleSwitch();
        SwitchState[1] = 0;
    }
    std::vector<int> Steps(const std::vector<uint8_t>& presses) {
        std::vector<int> seen;
        for (uint8_t b : presses) {
            Press(b);
            seen.push_back(Dart->Selection);
            EXPECT_EQ(Highlighted(), std::vector<int>{Dart->Selection});
        }
        return seen;
    }
};

} // namespace

TEST_F(BalloonSwitch, OneSwitchScansTheBalloonsInTurnAndThrowsAtTheHighlightedOne) {
    std::vector<int> selections;
    std::vector<long> turns;
    Script.When(DartReady).When([&] {
        if (selections.empty() || selections.back() != Dart->Selection) {
            selections.push_back(Dart->Selection);
            turns.push_back(Script.Turns);
            EXPECT_EQ(Highlighted(), std::vector<int>{Dart->Selection});
        }
        // Once round, then on to the balloon with the word to find.
        return selections.size() >= 5 && Dart->Selection == Exercise->CorrectSlot;
    });
    Script.SpaceDown();
    bool unhighlighted = false;
    int target = 0, correct = -1;
    Script.When([] { return Dart->State == dsThrown; }).Call([&] {
        unhighlighted = Highlighted().empty();
        target = Dart->Target;
        correct = Exercise->CorrectSlot;
    });
    Script.SpaceUp();
    PlayGame();
    ASSERT_GE(selections.size(), 5u);
    EXPECT_EQ(std::vector<int>(selections.begin(), selections.begin() + 5),
              (std::vector<int>{1, 2, 3, 4, 1}));
    // A step on the first frame after more than 50 ticks: every 11 frames.
    for (size_t i = 1; i < 5; ++i)
        EXPECT_EQ(turns[i] - turns[i - 1], 11);
    EXPECT_TRUE(unhighlighted);
    EXPECT_EQ(target, correct);
    EXPECT_EQ(Score, 40);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect}));
}

TEST_F(BalloonSwitch, APressThrowsOneFrameLaterAtTheBalloonSelectedThen) {
    long pressed = 0, thrown = 0;
    uint8_t selected = 0, target = 0;
    Script.When(DartReady).Wait(3).Call([&] { selected = Dart->Selection; }).SpaceDown();
    Script.When([] { return SpaceHeld == 1; }).Call([&] { pressed = Script.Turns; });
    Script.When([] { return Dart->State == dsThrown; }).Call([&] {
        thrown = Script.Turns;
        target = Dart->Target;
    });
    Script.SpaceUp();
    PlayGame();
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(target, 1);
    EXPECT_EQ(thrown - pressed, 1);
}

// Many switch interfaces send a short tap: the space bar going down and up again before the
// frame polls the device still throws the dart, at the balloon selected then.
TEST_F(BalloonSwitch, ATapWithinOneFrameThrowsTheDart) {
    uint8_t selected = 0, target = 0;
    bool thrown = false;
    Script.When(DartReady).Wait(3).Call([&] { selected = Dart->Selection; });
    Script.Key(SDLK_SPACE, 32);
    Script.When([] { return Dart->State == dsThrown; }).Call([&] {
        thrown = true;
        target = Dart->Target;
    });
    PlayGame();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(target, 1);
}

// A dialog shown during the game reads the space bar as keys: the press that answers it is the
// dialog's, and the game never plays it again. A tap made in the game afterwards still throws
// the dart, once.
class DialogDuringSwitchPlay : public BalloonSwitch {
protected:
    // After the script's steps that answer a dialog with the space bar: for 60 presentations
    // the switch brings no press and the ready dart stays ready; then a tap throws at the word
    // to find.
    void PlayOnAfterTheDialog() {
        int presentations = 0;
        bool wasReady = false;
        Script.When([this, presentations, wasReady]() mutable {
            Pressed |= SwitchState[1];
            ReadyLeft |= wasReady && !DartReady();
            wasReady = DartReady();
            return ++presentations > 60;
        });
        Script.When([] { return DartReady() && Dart->Selection == Exercise->CorrectSlot; });
        Script.Key(SDLK_SPACE, 32);
        PlayGame();
        EXPECT_EQ(Pressed, 0);
        EXPECT_FALSE(ReadyLeft);
        EXPECT_FALSE(AbortGame);
        EXPECT_EQ(Score, 40);
    }
    uint8_t Pressed = 0;
    bool ReadyLeft = false;
};

TEST_F(DialogDuringSwitchPlay, TheQuitQuestionAnsweredNoWithTheSpaceBar) {
    Script.When(DartReady).Wait(3).Esc().Key(SDLK_TAB).Key(SDLK_SPACE, 32);
    PlayOnAfterTheDialog();
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkCorrect}));
}

TEST_F(DialogDuringSwitchPlay, TheNoticeAtTheStartClosedWithTheSpaceBar) {
    // A folder where the log should be: no result can be written, which the game tells first.
    std::filesystem::create_directory("utenti.dat");
    Script.Wait(2).Key(SDLK_SPACE, 32);
    PlayOnAfterTheDialog();
}

TEST_F(SwitchSelection, TwoSwitchesStepForwardAndWrapAround) {
    Settings.SwitchDriver = ShortString("SJOY.DRV");
    Settings.SwitchParams = ShortString("2");
    TGame game;
    ASSERT_EQ(SwitchDevice->GetMode(), 2);
    Dart->SetState(dsReady);
    EXPECT_EQ(Steps({0, 0x02, 0x02, 0x02, 0x02, 0x10, 0x20}),
              (std::vector<int>{1, 2, 3, 4, 1, 1, 1}));
}

TEST_F(SwitchSelection, JoystickDirectionsStepBothWaysWithoutWrapping) {
    Settings.SwitchDriver = ShortString("SJOY.DRV");
    Settings.SwitchParams = ShortString("0");
    TGame game;
    ASSERT_EQ(SwitchDevice->GetMode(), 0);
    Dart->SetState(dsReady);
    EXPECT_EQ(Steps({0x10, 0x20, 0x20, 0x20, 0x20, 0x10, 0x02}),
              (std::vector<int>{1, 2, 3, 4, 4, 3, 3}));
}

TEST_F(SwitchSelection, TheSelectSwitchPostsTheKeyOfTheSelectedBalloonAndClearsTheBits) {
    Settings.SwitchDriver = ShortString("SJOY.DRV");
    Settings.SwitchParams = ShortString("0");
    Settings.KeySet = 2;
    TGame game;
    Dart->SetState(dsReady);
    Steps({0x20, 0x20});
    SwitchState[0] = 0x01;
    SwitchState[1] = 0x01;
    SwitchState[2] = 0x04;
    Dart->HandleSwitch();
    EXPECT_EQ(SwitchState[0], 0);
    EXPECT_EQ(SwitchState[1], 0);
    EXPECT_EQ(SwitchState[2], 0);
    EXPECT_TRUE(Highlighted().empty());
    TEvent e;
    NextEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 0x3D00); // F3: balloon 3 in key set 2
    // While the dart is not ready the selection stays but shows nothing.
    Dart->SetState(dsThrown);
    Press(0x20);
    EXPECT_EQ(Dart->Selection, 3);
    EXPECT_TRUE(Highlighted().empty());
}

// The slowest automatic scan (5 s a balloon) with the balloons' default wait at the top (5 s).
class SlowestScan : public BalloonSwitch {
protected:
    void SetUp() override {
        BalloonSwitch::SetUp();
        Settings.ScanTime = 50;
        Settings.BalloonWait = 5;
    }
};

// Nobody presses: each item is played twice (a time-out, then the repeat), and in every play the
// scan lights each balloon once for a whole interval (more than 500 ticks: 101 frames), the
// last one as long as the others, and the balloons leave as its interval ends.
TEST_F(SlowestScan, EveryBalloonIsLitForAWholeIntervalInEveryItem) {
    WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\nsole\r\nluna\r\nmare\r\npane\r\n");
    std::vector<std::array<int, 5>> lit; // presentations each balloon was lit, per play
    int32_t playStart = -1;
    Script.When([&] {
        if (Exercise->StartTick != playStart) {
            playStart = Exercise->StartTick;
            lit.push_back({});
        }
        for (int i = 1; i <= 4; ++i)
            if (Balloons[i]->Highlighted) ++lit.back()[i];
        return false;
    });
    PlayGame();
    ASSERT_EQ(lit.size(), 4u);
    for (size_t play = 0; play < lit.size(); ++play)
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(lit[play][i], 101) << "play " << play + 1 << ", balloon " << i;
    EXPECT_EQ(LogKinds(),
              (std::vector<int>{rkSessionStart, rkNoAnswer, rkNoAnswer, rkNoAnswer, rkNoAnswer}));
}

// A child who presses the switch once the light has stood on the word to find for 4.5 s wins
// every item at the first throw, whichever balloon carries the word.
TEST_F(SlowestScan, AGameIsWonWithTheSwitchAlone) {
    WriteExercise("PROVA.PAC",
                  "gatto\r\ncane\r\ntopo\r\nmela\r\nsole\r\nluna\r\nmare\r\npane\r\n"
                  "rosa\r\nviola\r\nverde\r\nblu\r\nnave\r\ntreno\r\nauto\r\nbici\r\n");
    const int items = 4;
    std::vector<int> slots;
    for (int item = 0; item < items; ++item) {
        auto onWord = std::make_shared<int>(0);
        Script.When([onWord] {
            const bool lit = DartReady() && Dart->Selection == Exercise->CorrectSlot &&
                             Balloons[Dart->Selection]->Highlighted;
            *onWord = lit ? *onWord + 1 : 0;
            return *onWord >= 90;
        });
        Script.Call([&] { slots.push_back(Exercise->CorrectSlot); });
        Script.Key(SDLK_SPACE, 32);
        Script.When([] { return !DartReady(); });
    }
    PlayGame();
    // Among them the two balloons that the scan used to reach too late or never.
    const std::set<int> seen(slots.begin(), slots.end());
    EXPECT_TRUE(seen.count(3) && seen.count(4)) << "the word was never on balloon 3 or 4";
    EXPECT_EQ(Score, 40 * items);
    EXPECT_EQ(LogKinds(),
              (std::vector<int>{rkSessionStart, rkCorrect, rkCorrect, rkCorrect, rkCorrect}));
}

// How long the balloons of the first play wait at the top, in frames, by input mode, scan and
// set wait. The scan starts when the dart gets ready, 114 frames before the balloons reach the
// top; where it has lit every balloon by the end of the set wait, the set wait holds (101 frames
// for 5 s, one frame for 0 s), else the balloons wait until balloon 4's interval ends.
TEST_F(BalloonSwitch, TheBalloonsWaitForTheScanOnlyWhereTheSetWaitIsTooShort) {
    struct Case {
        uint16_t inputMode;
        int32_t scanTime, balloonWait;
        int frames;
    };
    const Case cases[] = {
        {1, 50, 5, 101},  // keyboard and mouse: the scan time plays no part
        {2, 10, 5, 101},  // the usual scan: round long before the wait ends
        {2, 25, 5, 101},  // round by frame 239 of 250
        {2, 5, 0, 1},     // no wait: one frame, as before
        {2, 30, 5, 130},  // balloon 4's interval ends at frame 279
        {2, 50, 5, 290},  // ... at frame 439
        {2, 50, 0, 290},  // the wait set makes no difference where the scan needs more
        {2, 50, 20, 401}, // never less than the wait set
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.inputMode) + ", scan " +
                     std::to_string(c.scanTime) + ", wait " + std::to_string(c.balloonWait));
        Settings.InputMode = c.inputMode;
        Settings.ScanTime = c.scanTime;
        Settings.BalloonWait = c.balloonWait;
        int waiting = 0;
        Script = zefotest::GameScript();
        Script.Clock = &Time.Clock;
        Script.When([&] {
            if (Balloons[1]->State == bsWaiting) ++waiting;
            // The first play ends as the balloons leave the top: stop the game there.
            if (waiting > 0 && Balloons[1]->State != bsWaiting) AbortGame = true;
            return false;
        });
        PlayGame();
        EXPECT_EQ(waiting, c.frames);
    }
}

// Only the automatic scan holds the balloons: with two switches or the joystick the player
// moves the light and the set wait holds.
TEST_F(SwitchSelection, OnlyTheAutomaticScanHoldsTheBalloons) {
    struct Case {
        const char *driver, *params;
        bool holds;
    };
    const Case cases[] = {
        {"SKEY.DRV", "", true}, {"SJOY.DRV", "2", false}, {"SJOY.DRV", "0", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.params);
        Settings.SwitchDriver = ShortString(c.driver);
        Settings.SwitchParams = ShortString(c.params);
        Settings.ScanTime = 50;
        TGame game;
        Dart->SetState(dsReady);
        Press(0);
        EXPECT_EQ(Dart->ScanHoldsBalloons(), c.holds);
        Dart->SetState(dsIdle);
        EXPECT_FALSE(Dart->ScanHoldsBalloons());
    }
}
