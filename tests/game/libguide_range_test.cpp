// The shooting range's guided demonstration played through pushed keys: the whole script with
// two hits, a wrong shot and a word that passes, shots running out, the select switch, and an
// introduction exercise with too few items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/guide_fixture.h"

using zefotest::GuideFixture;
using zefotest::LastVoice;
using zefotest::ReadCentredText;
using zefotest::ShownMessage;
using zefotest::Voices;

namespace {

// Drives the shooting range's guided demonstration through a Script of conditions, keys, Enter
// presses and switch presses, all queued before PlayGame runs. After the run, each test checks the
// guide's step, box mode and message, the rifle and word disc states, and the list of voices
// heard. The fixture sets the game kind to the range and provides helpers. They read the rifle and
// disc states, read back the word box, pick a wrong slot, and replay steps 1 to 5. Tests that stop
// before the script's end queue Quit before PlayGame.
class GuideRange : public GuideFixture {
protected:
    // The base setup runs first, then the game kind is set, so that PlayGame starts the range
    // demonstration.
    void SetUp() override {
        GuideFixture::SetUp();
        Settings.GameKind = gkRange;
    }
    static bool RifleReady() { return Rifle->State == rsReady; }
    static bool Showing(int slot) { return WordDisc->State == wsShow && WordDisc->Slot == slot; }
    // The correct disc flying in is the moment the box opens at once with message 11.
    static bool CorrectFlying() {
        return WordDisc->State == wsFlyIn && WordDisc->Slot == Exercise->CorrectSlot;
    }
    // The word box at the top, read back.
    static std::string WordShown() {
        // Reads exactly as many characters as the current item's word has, in colour 0, centred at
        // (160, 9).
        const std::string w = Exercise->WordText().Str();
        return ReadCentredText(160, 9, static_cast<int>(w.size()), 0);
    }
    // Steps 1 to 5: three shots with no disc, a key at the wide box; ends at step 6.
    void ToFirstDiscItem() {
        Script.When([] { return Guide->Mode == gmOpen; }).Enter();
        // Steps 2 and 3 wait for RifleReady, so each Enter meets a rifle that has finished its
        // previous shot.
        Script.When([] { return GuideStep == grSecondShot && RifleReady(); }).Enter();
        Script.When([] { return GuideStep == grLastShot && RifleReady(); }).Enter();
        // The key waits for the wide box to be fully open, because a key sent while the box is
        // still opening goes on to the game instead of the guide.
        Script.When([] { return GuideStep == grWordShown && Guide->Mode == gmOpen; })
            .Key(SDLK_a, 'a');
        Script.When([] { return GuideStep == grFirstDisc; });
    }
    // A slot that is not the word to find, nor followed by it, with a slot after it.
    static int WrongSlot() {
        // With CorrectSlot 2, slot 1 is skipped because slot 2 follows it, and slot 2 is itself
        // the answer, so 3 is returned; with 1 it returns 2, and with 3 or 4 it returns 1. A slot
        // followed by the answer is avoided because that disc would reopen the box with message
        // 11.
        for (int s = 1; s <= 3; ++s)
            if (s != Exercise->CorrectSlot && s + 1 != Exercise->CorrectSlot) return s;
        return 0;
    }
};

} // namespace

TEST_F(GuideRange, TheWholeScriptRunsToItsEndWithTwoHits) {
    long firstVoice = 0;
    std::string firstWord;
    Script.Call([] {
        // The word is not shown before step 3.
        for (int x = 130; x <= 190; ++x)
            EXPECT_EQ(Screen->GetPixel(x, 9), zefotest::SkyAt(x, 9)) << x;
    });
    // The first voice comes only once the small box is fully open.
    Script.When([] { return !Voices().empty(); }).Call([&] {
        firstVoice = Script.Turns;
        EXPECT_EQ(ShownMessage(), 7);
        EXPECT_EQ(Guide->Target.X2, GuideRectSmall.X2);
    });
    Script.Enter();
    Script.When([] { return GuideStep == grSecondShot; }).Call([] {
        EXPECT_EQ(Rifle->State, rsFiring); // the rifle fires with no disc
        EXPECT_EQ(ShownMessage(), 8);
        EXPECT_EQ(LastVoice(), 8);
    });
    Script.When(RifleReady).Enter();
    Script.When([] { return GuideStep == grLastShot; }).Call([] { EXPECT_EQ(ShownMessage(), 9); });
    Script.When(RifleReady).Enter();
    // The box closes after the third shot, while the step is still grLastShot, before step 4
    // reopens it wide.
    Script.When([] { return Guide->Mode == gmClosing; }).Call([] {
        EXPECT_EQ(GuideStep, grLastShot);
    });
    Script.When([] { return GuideStep == grWordShown; }).Call([&] {
        EXPECT_EQ(Guide->Target.X2, GuideRectWide.X2);
        EXPECT_EQ(Guide->Message, 10);
        EXPECT_EQ(Guide->Mode, gmOpening);
        // The three shots fired without a disc leave the count at 3.
        EXPECT_EQ(Shots->Count, 3);
        firstWord = Exercise->WordText().Str();
        EXPECT_EQ(WordShown(), firstWord);
    });
    Script.When([] { return LastVoice() == 10; }).Call([] { EXPECT_EQ(ShownMessage(), 10); });
    Script.Key(SDLK_a, 'a');
    Script.When([] { return GuideStep == grWordClosing; }).Call([] {
        EXPECT_EQ(Guide->Mode, gmClosing);
    });
    // At the first disc step the box is hidden rather than closed, and its target is back to the
    // small rectangle.
    Script.When([] { return GuideStep == grFirstDisc; }).Call([&] {
        EXPECT_EQ(Guide->Mode, gmHidden);
        EXPECT_FALSE(GuideActive);
        EXPECT_EQ(Guide->Target.X2, GuideRectSmall.X2);
        EXPECT_EQ(Exercise->WordText().Str(), firstWord); // the same item
    });
    // The disc with the word to find brings message 11 at once.
    Script.When(CorrectFlying).Call([] {
        EXPECT_EQ(Guide->Mode, gmOpen);
        EXPECT_EQ(ShownMessage(), 11);
        EXPECT_EQ(LastVoice(), 11);
    });
    // Enter is sent only while the correct disc shows, so the shot hits.
    Script.When([] { return Showing(Exercise->CorrectSlot); }).Enter();
    Script.When([] { return GuideStep == grFirstVerdict; }).Call([] {
        EXPECT_EQ(Guide->Message, 12);
        EXPECT_EQ(Guide->Target.X2, GuideRectWide.X2);
    });
    Script.When([] { return LastVoice() == 12; }).Call([] { EXPECT_EQ(ShownMessage(), 12); });
    Script.Key(SDLK_a, 'a');
    Script.When([] { return GuideStep == grFirstHitClosing; }).Call([] {
        // No fragments of the hit disc are left while the box closes.
        EXPECT_EQ(Fragments->Count, 0);
        EXPECT_EQ(Guide->Mode, gmClosing);
    });
    // A new item, its word shown at once.
    Script.When([] { return GuideStep == grSecondDisc; }).Call([&] {
        EXPECT_NE(Exercise->WordText().Str(), firstWord);
        EXPECT_EQ(WordShown(), Exercise->WordText().Str());
        EXPECT_EQ(Guide->Mode, gmHidden);
    });
    Script.When(CorrectFlying).Call([] { EXPECT_EQ(ShownMessage(), 11); });
    Script.When([] { return Showing(Exercise->CorrectSlot); }).Enter();
    Script.When([] { return GuideStep == grSecondVerdict; }).Call([] {
        EXPECT_EQ(Guide->Message, 6);
    });
    Script.When([] { return LastVoice() == 6; }).Call([] { EXPECT_EQ(ShownMessage(), 6); });
    Script.Key(SDLK_a, 'a');
    // Waiting for grEnding makes Finished fail if the script never reaches its last step.
    Script.When([] { return GuideStep == grEnding; });
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    // Matches the 22 Updates the box test counts for the small box before it speaks.
    EXPECT_EQ(firstVoice, 22);
    EXPECT_TRUE(AbortGame);
    // Message 11 is heard once for each correct disc, and the second verdict says 6 where the
    // first said 12.
    EXPECT_EQ(Voices(), (std::vector<int>{7, 8, 9, 10, 11, 12, 11, 6}));
    EXPECT_TRUE(ReadLog().empty());
    EXPECT_EQ(Settings.RecordResults, 1);
}

TEST_F(GuideRange, AWrongShotAndAMissedWordArePlayedAgainOnTheSameItem) {
    ToFirstDiscItem();
    std::vector<std::string> answers;
    int wrong = 0;
    bool correctFirst = false;
    // Read at the start of step 6, the four answers later show that the replay keeps the same
    // item.
    Script.Call([&] {
        wrong = WrongSlot();
        // Decides whether the correct disc's 11 is heard before or after the wrong shot's 15.
        correctFirst = Exercise->CorrectSlot < wrong;
        for (int s = 1; s <= 4; ++s)
            answers.push_back(Exercise->AnswerText(s).Str());
    });
    Script.When([&] { return Showing(wrong); }).Enter();
    Script.When([] { return Guide->Message == 15; }).Call([] {
        EXPECT_EQ(Guide->Mode, gmOpen); // shown at once, in the small box
        EXPECT_EQ(ShownMessage(), 15);
        EXPECT_EQ(LastVoice(), 15);
    });
    // The next answer puts the box away.
    Script.When([&] { return WordDisc->State == wsFlyIn && WordDisc->Slot == wrong + 1; }).Call([] {
        EXPECT_EQ(Guide->Mode, gmHidden);
    });
    // The word to find passes unshot; after the fourth answer the disc shows it.
    Script.When([] { return GuideStep == grFirstVerdict; }).Call([] {
        EXPECT_EQ(Guide->Message, 13);
        EXPECT_EQ(WordDisc->State, wsShowWord);
        EXPECT_EQ(WordDisc->Text, Exercise->WordText());
        EXPECT_FALSE(AdvanceItem);
    });
    Script.When([] { return LastVoice() == 13; }).Call([] { EXPECT_EQ(ShownMessage(), 13); });
    Script.Key(SDLK_a, 'a');
    Script.When([] { return Guide->Mode == gmClosing; }).Call([] {
        EXPECT_EQ(GuideStep, grFirstVerdict);
        EXPECT_EQ(WordDisc->State, wsNone);
    });
    // The replay keeps the answers and restores the three shots.
    Script.When([] { return GuideStep == grFirstDisc; }).Call([&] {
        for (int s = 1; s <= 4; ++s)
            EXPECT_EQ(Exercise->AnswerText(s).Str(), answers[s - 1]);
        EXPECT_EQ(Shots->Count, 3);
    });
    Script.When([] { return Showing(Exercise->CorrectSlot); }).Enter();
    Script.When([] { return GuideStep == grFirstVerdict; }).Call([] {
        EXPECT_EQ(Guide->Message, 12);
    });
    Script.When([] { return LastVoice() == 12; });
    Quit();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    // For example, with CorrectSlot 3 and wrong 1, correctFirst is false and the voices run 10,
    // 15, 11, 13.
    const std::vector<int> want = correctFirst ? std::vector<int>{7, 8, 9, 10, 11, 15, 13, 11, 12}
                                               : std::vector<int>{7, 8, 9, 10, 15, 11, 13, 11, 12};
    EXPECT_EQ(Voices(), want);
}

TEST_F(GuideRange, ShotsRunningOutAreToldAndTheItemIsPlayedAgain) {
    Settings.ShotsChoice = 0; // one shot
    ToFirstDiscItem();
    int wrong = 0;
    Script.Call([&] { wrong = WrongSlot(); });
    Script.When([&] { return Showing(wrong); }).Enter();
    // Running out of shots brings message 14 instead of 13, and the item is still not advanced.
    Script.When([] { return GuideStep == grFirstVerdict; }).Call([] {
        EXPECT_EQ(Guide->Message, 14);
        EXPECT_FALSE(AdvanceItem);
    });
    Script.When([] { return LastVoice() == 14; }).Call([] { EXPECT_EQ(ShownMessage(), 14); });
    Script.Key(SDLK_a, 'a');
    // The replay restores the single chosen shot.
    Script.When([] { return GuideStep == grFirstDisc; }).Call([] { EXPECT_EQ(Shots->Count, 1); });
    Quit();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
}

TEST_F(GuideRange, TheSelectSwitchFiresAtStepOneAndIsEnterAtStepFour) {
    UseSwitch();
    // At step 1 the switch fires the rifle, just as Enter does.
    Script.When([] { return Guide->Mode == gmOpen; });
    SwitchPress();
    Script.When([] { return GuideStep == grSecondShot; }).Call([] {
        EXPECT_EQ(Rifle->State, rsFiring);
        EXPECT_EQ(ShownMessage(), 8);
    });
    Script.When([] { return GuideStep == grSecondShot && RifleReady(); }).Enter();
    Script.When([] { return GuideStep == grLastShot && RifleReady(); }).Enter();
    // At step 4 the rifle takes no shot: the guide takes the press as Enter.
    Script.When([] { return GuideStep == grWordShown && Guide->Mode == gmOpen; });
    SwitchPress();
    Script.When([] { return GuideStep == grWordClosing; }).Call([] {
        EXPECT_EQ(Guide->Mode, gmClosing);
    });
    Quit();
    PlayGame();
    EXPECT_TRUE(Script.Finished());
}

// The whole script with the switch alone: it fires the rifle and answers the guide's "press a
// key or the switch", and every message heard names the switch or no key at all.
TEST_F(GuideRange, TheWholeScriptRunsWithTheSwitchAlone) {
    UseSwitch();
    Script.When([] { return Guide->Mode == gmOpen; });
    SwitchPress();
    Script.When([] { return GuideStep == grSecondShot && RifleReady(); });
    SwitchPress();
    Script.When([] { return GuideStep == grLastShot && RifleReady(); });
    SwitchPress();
    Script.When([] { return GuideStep == grWordShown && Guide->Mode == gmOpen; });
    SwitchPress();
    // disc + 1 is the verdict step after each disc step, where the switch answers the open box.
    for (uint8_t disc : {grFirstDisc, grSecondDisc}) {
        // The [=] capture copies the loop's disc, so each queued condition keeps its own step
        // after the loop moves on.
        Script.When([=] { return GuideStep == disc && Showing(Exercise->CorrectSlot); });
        SwitchPress();
        Script.When([=] { return GuideStep == disc + 1 && Guide->Mode == gmOpen; });
        SwitchPress();
    }
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(Voices(), (std::vector<int>{7, 8, 9, 10, 11, 12, 11, 6}));
}

TEST_F(GuideRange, WithOneItemTheDemonstrationEndsWhenTheSecondIsMissing) {
    // With only these four lines, no second item follows the first, so the demonstration stops
    // after the first hit's verdict.
    WriteExercise("INTRO2.WRD", "fico\r\nuva\r\nnoce\r\nkiwi\r\n");
    ToFirstDiscItem();
    Script.When([] { return Showing(Exercise->CorrectSlot); }).Enter();
    Script.When([] { return GuideStep == grFirstVerdict && Guide->Mode == gmOpen; })
        .Key(SDLK_a, 'a');
    long closing = 0;
    Script.When([] { return GuideStep == grFirstHitClosing; }).Call([&] {
        closing = Script.Turns;
    });
    PlayGame();
    EXPECT_TRUE(Script.Finished());
    EXPECT_TRUE(AbortGame);
    EXPECT_EQ(Script.Turns - closing, 31); // the wide box has closed
    // The step never reaches grSecondDisc, and no voice follows message 12.
    EXPECT_EQ(GuideStep, grFirstHitClosing);
    EXPECT_EQ(Voices(), (std::vector<int>{7, 8, 9, 10, 11, 12}));
}
