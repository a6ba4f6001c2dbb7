// Whole balloon games played through pushed keys: the score, the result records in the user's
// log, the repeated item after a miss, the quit question and the end of a game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "platform/libdata.h"
#include "support/game_fixture.h"

using zefotest::GameFixture;

namespace {

// The F key of balloon Slot in key set 1.
SDLKey BalloonSym(int slot) { return static_cast<SDLKey>(SDLK_F9 + slot - 1); }

bool DartReady() { return Dart && Dart->State == dsReady; }

class BalloonGames : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings.GameKind = 1;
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
    EXPECT_EQ(log[0].Payload[10], 1); // the game kind
    EXPECT_GE(log[0].Payload[11], 1);  // day of month
    EXPECT_LE(log[0].Payload[12], 12); // month
    EXPECT_GE(log[0].Payload[13] | (log[0].Payload[14] << 8), 2024);
    EXPECT_EQ(log[1].Kind(), rkCorrect);
    EXPECT_EQ(log[1].Text(), "mela");
    EXPECT_EQ(log[1].Payload.size(), 6u);
}
