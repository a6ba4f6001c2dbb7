// The balloon game's guided demonstration played through pushed keys: the whole script with
// the right keys, wrong keys at steps 2 and 4, the right key while the box still opens, the
// select switch, and an introduction exercise with too few items.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/gameapp.h"
#include "support/guide_fixture.h"

using zefotest::BalloonSym;
using zefotest::DartReady;
using zefotest::GuideFixture;
using zefotest::LastVoice;
using zefotest::ShownMessage;
using zefotest::Voices;

namespace {

class GuideBalloon : public GuideFixture {
protected:
    void SetUp() override {
        GuideFixture::SetUp();
        Settings.GameKind = gkBalloons;
    }
    static SDLKey RightKey() { return BalloonSym(Exercise->CorrectSlot); }
    static SDLKey WrongKey() { return BalloonSym(Exercise->CorrectSlot % 4 + 1); }
    // The balloons of a new item wait below the box with the dart ready.
    static bool Holding() {
        return Balloons[1]->State == bsWaiting && Balloons[1]->Y == 66 && DartReady();
    }
    static bool HasVoice(int n, int times = 1) {
        int k = 0;
        for (int v : Voices())
            k += v == n;
        return k >= times;
    }
    // Steps 1 to 3: a key to go on, then the right balloon.
    void FirstItem() {
        Script.When([] { return HasVoice(1); }).Key(SDLK_a, 'a');
        Script.When([] { return GuideStep == gbShownThrow && Holding(); }).KeyOf(RightKey);
    }
    // Step 6 to the end: the still balloons, a key, the box closes.
    void LastItem() {
        Script.When([] { return GuideStep == gbFarewell && Balloons[1]->State == bsStill; })
            .When([] { return Guide->Mode == gmOpen; })
            .Key(SDLK_a, 'a');
    }
};

} // namespace

TEST_F(GuideBalloon, TheWholeScriptRunsToItsEndWithTheRightKeys) {
    long firstVoice = 0, lastStep = 0;
    Script.When([] { return HasVoice(1); }).Call([&] {
        firstVoice = Script.Turns;
        EXPECT_EQ(GuideStep, gbWelcome);
        EXPECT_TRUE(GuideActive);
        EXPECT_EQ(ShownMessage(), 1);
    });
    Script.Key(SDLK_a, 'a');
    Script.When([] { return GuideStep == gbShownThrow; }).Call([] {
        EXPECT_EQ(ShownMessage(), 2); // the open box changes its text at once
        EXPECT_EQ(LastVoice(), 2);
    });
    // The hand points at the balloon to hit once it waits and the dart is ready.
    Script.When([] { return Holding(); }).Call([] {
        const int slot = Exercise->CorrectSlot;
        EXPECT_EQ(Screen->GetPixel(36 + 76 * (slot - 1) + 8, 110), 30);
        EXPECT_EQ(Guide->WaitForKey, 0);
    });
    Script.Wait(20).Call([] { EXPECT_EQ(Balloons[1]->Y, 66); }); // held while the guide waits
    Script.KeyOf(RightKey);
    Script.When([] { return GuideStep == gbShownFlight; }).Call([] {
        EXPECT_FALSE(GuideActive);
        EXPECT_EQ(Guide->Mode, gmClosing);
        EXPECT_EQ(Dart->State, dsThrown); // the key went on to the game
    });
    Script.When([] { return GuideStep == gbOwnThrow; }).Call([] {
        EXPECT_EQ(Guide->Message, 5);
        EXPECT_EQ(Guide->Mode, gmOpening);
    });
    Script.When([] { return HasVoice(5); }).Call([] { EXPECT_EQ(ShownMessage(), 5); });
    // The next item: the balloons wait again and the box still shows message 5.
    Script.When([] { return GuideStep == gbOwnThrow && Holding(); }).Call([] {
        EXPECT_TRUE(GuideActive);
        EXPECT_EQ(Guide->WaitForKey, 0);
        EXPECT_EQ(ShownMessage(), 5);
    });
    Script.KeyOf(RightKey);
    Script.When([] { return GuideStep == gbOwnFlight; }).Call([] { EXPECT_FALSE(GuideActive); });
    Script.When([] { return GuideStep == gbFarewell; }).Call([] {
        EXPECT_EQ(Guide->WaitForKey, 1);
    });
    Script.When([] { return HasVoice(6); }).Call([] { EXPECT_EQ(ShownMessage(), 6); });
    // The last item: still balloons at the bottom and no word.
    Script.When([] { return GuideStep == gbFarewell && Balloons[1]->State == bsStill; })
        .Wait(5)
        .Call([] {
            for (int i = 1; i <= 4; ++i)
                EXPECT_EQ(Balloons[i]->Y, 155);
            EXPECT_EQ(Screen->GetPixel(160, 188), zefotest::SkyAt(160, 188));
        });
    Script.Key(SDLK_a, 'a');
    Script.When([] { return GuideStep == gbEnding; }).Call([&] {
        lastStep = Script.Turns;
        EXPECT_EQ(Guide->Mode, gmClosing);
    });
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_EQ(firstVoice, 32);
    EXPECT_EQ(Script.Turns - lastStep, 31); // the box closes in the 32nd frame, which ends it
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(Voices(), (std::vector<int>{1, 2, 5, 6}));
    EXPECT_TRUE(ReadLog().empty());
    EXPECT_EQ(Settings.RecordResults, 1);
}

TEST_F(GuideBalloon, WrongKeysAtStepTwoAreAnsweredAndThrowNothing) {
    struct Case {
        const char* Name;
        std::function<SDLKey()> Key;
        std::function<bool()> When;
        int Message; // what the box shows then
    };
    const std::vector<Case> cases = {
        {"another balloon", WrongKey, Holding, 3},
        {"another key", [] { return SDLK_x; }, Holding, 4},
        {"dart not ready", [] { return WrongKey(); }, [] { return !DartReady(); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ClearAudioRequests();
        Script.When([] { return HasVoice(1); }).Key(SDLK_a, 'a');
        Script.When([] { return GuideStep == gbShownThrow; })
            .When(c.When)
            .KeyOf(c.Key)
            .Wait(2)
            .Call([&] {
                EXPECT_EQ(GuideStep, gbShownThrow);
                EXPECT_EQ(ShownMessage(), c.Message);
                EXPECT_EQ(LastVoice(), c.Message);
                EXPECT_NE(Dart->State, dsThrown);
            });
        Quit();
        PlayGame();
        EXPECT_TRUE(Script.Finished());
    }
}

// The guide names only the balloon keys of the player's key set, on the screen and in its voice:
// at step 2, and when a key throws nothing, here the right balloon's key of the other set. The
// set's own key then throws. A key set other than 2 plays the keys F9 to F12.
TEST_F(GuideBalloon, TheGuideNamesOnlyTheKeysOfThePlayersKeySet) {
    struct Case {
        uint16_t KeySet;
        int Keys, OtherKeys;   // the set whose keys throw, and the other one
        int ShowKeys, NoThrow; // the messages of step 2 and of a key that throws nothing
    };
    const std::vector<Case> cases = {{1, 1, 2, 2, 4}, {2, 2, 1, 16, 17}, {3, 1, 2, 2, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.KeySet);
        Settings.KeySet = c.KeySet;
        ClearAudioRequests();
        Script.When([] { return HasVoice(1); }).Key(SDLK_a, 'a');
        Script.When([] { return GuideStep == gbShownThrow && Holding(); }).Call([&] {
            EXPECT_EQ(ShownMessage(), c.ShowKeys);
            EXPECT_EQ(LastVoice(), c.ShowKeys);
        });
        Script.KeyOf([&] { return BalloonSym(Exercise->CorrectSlot, c.OtherKeys); })
            .Wait(2)
            .Call([&] {
                EXPECT_EQ(ShownMessage(), c.NoThrow);
                EXPECT_EQ(Voices(), (std::vector<int>{1, c.ShowKeys, c.NoThrow}));
                EXPECT_EQ(Dart->State, dsReady);
            });
        Script.KeyOf([&] { return BalloonSym(Exercise->CorrectSlot, c.Keys); });
        Script.When([] { return GuideStep == gbShownFlight; }).Call([] {
            EXPECT_EQ(Dart->State, dsThrown);
        });
        Quit();
        PlayGame();
        EXPECT_TRUE(Script.Finished());
    }
}

TEST_F(GuideBalloon, AWrongBalloonAtStepFourIsThrownAtAndTheDartComesBackForAnotherTry) {
    FirstItem();
    Script.When([] { return GuideStep == gbOwnThrow && Holding() && Guide->Mode == gmOpen; })
        .KeyOf(WrongKey);
    Script.When([] { return Dart->State == dsThrown; }).Call([] {
        EXPECT_EQ(Guide->Mode, gmClosing);
        EXPECT_EQ(Dart->Target, Exercise->CorrectSlot % 4 + 1);
    });
    Script.When([] { return Dart->State == dsStuck; }).Call([] {
        EXPECT_EQ(Guide->Message, 3);
        EXPECT_EQ(Guide->Mode, gmOpening);
    });
    Script.When([] { return HasVoice(3); }).Call([] { EXPECT_EQ(ShownMessage(), 3); });
    Script.When(DartReady).Call([] {
        EXPECT_EQ(GuideStep, gbOwnThrow);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(Balloons[i]->State, bsWaiting); // still held by the guide
    });
    Script.Key(SDLK_x).Wait(2).Call([] {
        EXPECT_EQ(ShownMessage(), 4);
        EXPECT_EQ(LastVoice(), 4);
    });
    Script.KeyOf(RightKey);
    Script.When([] { return GuideStep == gbFarewell; });
    LastItem();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(Voices(), (std::vector<int>{1, 2, 5, 3, 4, 6}));
}

TEST_F(GuideBalloon, TheRightKeyWhileTheBoxStillOpensThrowsAndTheScriptGoesOn) {
    // Slow frames during the stuck dart's half second: the dart is home again before the box,
    // reopened by the wrong throw, has grown to full size.
    Script.MaxTurns = 4000;
    FirstItem();
    Script.When([] { return GuideStep == gbOwnThrow && Holding() && Guide->Mode == gmOpen; })
        .KeyOf(WrongKey);
    Script.When([] { return Dart->State == dsStuck; }).Call([this] { Script.TickStep = 10; });
    Script.When([] { return DartReady() && Guide->Mode == gmOpening; }).Call([this] {
        Script.TickStep = 0;
    });
    Script.KeyOf(RightKey);
    Script.When([] { return Dart->State == dsThrown; }).Call([] {
        EXPECT_EQ(GuideStep, gbOwnFlight);
        EXPECT_FALSE(GuideActive);
    });
    Script.When([] { return GuideStep == gbFarewell; });
    LastItem();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_TRUE(AbortGame);
    EXPECT_TRUE(HasVoice(6));
}

TEST_F(GuideBalloon, TheSelectSwitchIsEnterAtStepsOneAndSixAndThrowsAtStepFour) {
    UseSwitch();
    Script.When([] { return HasVoice(1); });
    SwitchPress();
    Script.When([] { return GuideStep == gbShownThrow; }).Call([] {
        EXPECT_EQ(ShownMessage(), 18); // the switch's own message 2
    });
    // Once the hand shows, the switch scans the balloons and throws at the highlighted one.
    Script.When([] { return Holding() && Dart->Selection == Exercise->CorrectSlot; });
    SwitchPress();
    Script.When([] { return GuideStep == gbShownFlight; });
    Script.When([] {
        return GuideStep == gbOwnThrow && Holding() && Dart->Selection == Exercise->CorrectSlot;
    });
    SwitchPress();
    Script.When([] { return Dart->State == dsThrown; }).Call([] {
        EXPECT_EQ(GuideStep, gbOwnFlight);
    });
    Script.When([] { return GuideStep == gbFarewell && Balloons[1]->State == bsStill; }).When([] {
        return Guide->Mode == gmOpen;
    });
    SwitchPress();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_TRUE(AbortGame);
    // No press was taken for a key that throws nothing (message 4 or its twin 19).
    EXPECT_EQ(Voices(), (std::vector<int>{1, 18, 5, 6}));
}

// With the switch device the guide speaks of the switch: its messages 18 and 19 stand for 2
// and 4, which name function keys, whatever key set the options hold. A switch press made
// while the dart is ready but before the hand shows works as the switch does in play (it
// throws at the highlighted balloon, or is answered as a wrong balloon); it is never taken for
// a key that throws nothing. A key of the keyboard that throws nothing brings message 19.
TEST_F(GuideBalloon, WithTheSwitchTheGuideSpeaksOfTheSwitchAndNamesNoKey) {
    const std::vector<int> keyMessages = {2, 4, 16, 17};
    for (uint16_t keySet : {1, 2}) {
        SCOPED_TRACE(keySet);
        Settings.KeySet = keySet;
        UseSwitch();
        ClearAudioRequests();
        int selected = 0;
        Script.When([] { return HasVoice(1); });
        SwitchPress();
        Script.When([] { return GuideStep == gbShownThrow && DartReady() && !Holding(); })
            .Call([&] { selected = Dart->Selection; });
        SwitchPress();
        Script.Wait(3).Call([&] {
            if (selected == Exercise->CorrectSlot) {
                EXPECT_EQ(GuideStep, gbShownFlight);
            } else {
                EXPECT_EQ(GuideStep, gbShownThrow);
                EXPECT_EQ(Guide->Message, 3);
            }
        });
        // The hand shows, or the early press threw at the right balloon and the next item waits.
        Script
            .When([] {
                return (GuideStep == gbShownThrow || GuideStep == gbOwnThrow) && Holding() &&
                       Guide->Mode == gmOpen;
            })
            .Key(SDLK_x, 'x')
            .Wait(2)
            .Call([] {
                EXPECT_EQ(ShownMessage(), 19);
                EXPECT_EQ(LastVoice(), 19);
                EXPECT_EQ(Dart->State, dsReady);
            });
        Quit();
        PlayGame();
        EXPECT_TRUE(Script.Finished());
        EXPECT_TRUE(HasVoice(18));
        for (int v : Voices())
            EXPECT_EQ(std::count(keyMessages.begin(), keyMessages.end(), v), 0) << v;
    }
}

TEST_F(GuideBalloon, TheSpaceBarSwitchIsNoWrongKey) {
    // With the space-bar driver as the switch device, every switch press also arrives as a
    // blank key. The press works (Enter at steps 1 and 6, a throw at steps 2 and 4), so the
    // guide must not answer its blank with "this key does not throw" (message 4), not even
    // for the repeats of a switch held a while.
    UseSwitch();
    auto press = [this](int frames) { Script.SpaceDown().Wait(frames).SpaceUp(); };
    Script.When([] { return HasVoice(1); });
    press(1);
    Script.When([] { return Holding() && Dart->Selection == Exercise->CorrectSlot; });
    press(12);
    Script.When([] { return GuideStep == 3; });
    Script.When(
        [] { return GuideStep == 4 && Holding() && Dart->Selection == Exercise->CorrectSlot; });
    press(1);
    Script.When([] { return Dart->State == dsThrown; }).Call([] { EXPECT_EQ(GuideStep, 5); });
    Script.When([] { return GuideStep == 6 && Balloons[1]->State == bsStill; }).When([] {
        return Guide->Mode == gmOpen;
    });
    press(1);
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(Voices(), (std::vector<int>{1, 18, 5, 6}));
}

TEST_F(GuideBalloon, ClosingTheWindowDuringTheDemonstrationSavesThePlayersOwnSettings) {
    // The demonstration records no results and switches recording off for its length; a
    // window closed meanwhile must save the player's own choice, not the demonstration's.
    ASSERT_EQ(Settings.RecordResults, 1);
    GTEST_FLAG_SET(death_test_style, "fast"); // the child writes into this test's folder
    EXPECT_EXIT(
        {
            SetQuitHook(SaveSettingsOnClose); // as the application object registers it
            Script.When([] { return HasVoice(1); }).Key(SDLK_a, 'a');
            Script.When([] { return GuideStep == 2 && Settings.RecordResults == 0; }).Call([] {
                SDL_Event e{};
                e.type = SDL_QUIT;
                SDL_PushEvent(&e);
            });
            PlayGame();
            std::exit(3); // not reached
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string cfg = TempFolder::Read("MENU.CFG");
    ASSERT_EQ(cfg.size(), 589u);
    EXPECT_EQ(cfg.substr(0, 5), std::string("\4Anna"));
    EXPECT_EQ(cfg[21 + 28], 1); // RecordResults
    EXPECT_EQ(cfg[39], 1);      // the game kind
}

TEST_F(GuideBalloon, WithTooFewItemsTheDemonstrationEndsWhenTheNextItemIsMissing) {
    struct Case {
        const char* Items;
        TBalloonGuideStep LastStep;
        std::vector<int> Voices;
    };
    const std::vector<Case> cases = {
        {"luna\r\nmare\r\npane\r\nsole\r\n", gbOwnThrow, {1, 2, 5}},
        {"luna\r\nmare\r\npane\r\nsole\r\ntopo\r\nrana\r\nlupo\r\ngatto\r\n",
         gbFarewell,
         {1, 2, 5, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LastStep);
        WriteExercise("INTRO1.WRD", c.Items);
        ClearAudioRequests();
        FirstItem();
        if (c.LastStep == gbFarewell)
            Script.When([] { return GuideStep == gbOwnThrow && Holding(); }).KeyOf(RightKey);
        // The first balloon to leave the top ends the item and, with it, the game: the next
        // frame reads the item's end, and nothing is left behind for the menu.
        long leftTop = 0;
        Script.When([] { return !RoundEndArmed; }).Call([&] { leftTop = Script.Turns; });
        PlayGame();
        EXPECT_TRUE(Script.Finished());
        EXPECT_TRUE(AbortGame);
        EXPECT_EQ(Script.Turns, leftTop + 1);
        TEvent left;
        NextEvent(left);
        EXPECT_EQ(left.What, evNothing);
        EXPECT_EQ(GuideStep, c.LastStep);
        EXPECT_EQ(Voices(), c.Voices);
        EXPECT_EQ(Settings.RecordResults, 1);
    }
}
