// The balloons, their pieces and the dart in real games: rise and wait timings, time-outs,
// sway, the hidden word, the burst, the throw and the wrong throw, and the pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/zefoaudio.h"
#include "support/game_fixture.h"

using zefotest::GameFixture;

namespace {

SDLKey BalloonSym(int slot) {
    return static_cast<SDLKey>(SDLK_F9 + slot - 1);
}
bool DartReady() {
    return Dart && Dart->State == dsReady;
}
int WrongSlot() {
    return Exercise->CorrectSlot % 4 + 1;
}

class Balloon : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        Settings.GameKind = gkBalloons;
        Settings.ExerciseName[0] = ShortString("PROVA");
        Settings.BalloonWait = 1;
        WriteExercise("PROVA.PAC", "gatto\r\ncane\r\ntopo\r\nmela\r\n");
    }
    // Ends the game at once through the quit question.
    void Quit() { Script.Esc().Wait(3).Enter(); }
    // The first pixels of the sky (rows 0 to 150) that differ from the background picture, as
    // "x,y:colour".
    static std::vector<std::string> SkyLeftovers() {
        std::vector<std::string> left;
        for (int y = 0; y <= 150; ++y)
            for (int x = 0; x < 320; ++x)
                if (Screen->GetPixel(x, y) != zefotest::SkyAt(x, y) && left.size() < 10)
                    left.push_back(std::to_string(x) + "," + std::to_string(y) + ":" +
                                   std::to_string(Screen->GetPixel(x, y)));
        return left;
    }
    // Counts the effects of number N asked for so far.
    static int Effects(uint16_t n) {
        int k = 0;
        for (const TAudioRequest& r : AudioRequests())
            if (r.Kind == arEffect && r.Number == n) ++k;
        return k;
    }
};

} // namespace

TEST_F(Balloon, TheDartIsReadyAfterThirtyFiveFramesAndTheBalloonsWaitAfterOneHundredFortyNine) {
    long ready = 0, waiting = 0;
    Script.When(DartReady).Call([&] { ready = Script.Turns; });
    Script.When([] { return Balloons[4]->State == bsWaiting; }).Call([&] {
        waiting = Script.Turns;
    });
    Quit();
    PlayGame();
    EXPECT_EQ(ready, 35);
    EXPECT_EQ(waiting, 149);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Balloons[i], nullptr); // freed with the game
}

TEST_F(Balloon, WithNoWaitingTimeTheBalloonsWaitOneFrameAndTheReadyDartCountsAMiss) {
    Settings.BalloonWait = 0;
    long waiting = 0, rising = 0;
    uint16_t misses = 0;
    Script.When([] { return Balloons[1]->State == bsWaiting; }).Call([&] {
        waiting = Script.Turns;
    });
    Script.When([] { return Balloons[1]->State == bsRising; }).Call([&] {
        rising = Script.Turns;
        misses = MissCount;
    });
    Quit();
    PlayGame();
    EXPECT_EQ(rising, waiting + 1);
    EXPECT_EQ(misses, 1);
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkNoAnswer, rkAborted}));
}

TEST_F(Balloon, WaitingBalloonsStayAtTheTopWhileTheDartFlies) {
    Settings.BalloonWait = 0;
    // Thrown 40 frames before the top is reached; the flight lasts 50 frames.
    Script.When([&] { return Script.Turns == 108; }).KeyOf([] { return BalloonSym(WrongSlot()); });
    std::vector<int32_t> ys;
    std::vector<uint16_t> states;
    Script.When([&] { return Script.Turns == 155; }).Call([&] {
        ys.push_back(Balloons[2]->Y);
        states.push_back(Balloons[2]->State);
    });
    Script.When([] { return Dart->State == dsStuck; }).Wait(1).Call([&] {
        ys.push_back(Balloons[2]->Y);
        states.push_back(Balloons[2]->State);
    });
    PlayGame();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0], bsWaiting);
    EXPECT_EQ(ys[0], 6);
    EXPECT_EQ(states[1], bsRising); // released by the stuck dart
    EXPECT_LT(ys[1], 6);
    // The repeated item times out at once.
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkWrong, rkNoAnswer}));
}

TEST_F(Balloon, SwayMovesUpToTwoPixelsAndOffKeepsTheColumnsWhileTheStringsStillWave) {
    for (int sway = 0; sway <= 1; ++sway) {
        Settings.BalloonSway = static_cast<uint8_t>(sway);
        std::set<int32_t> offsets;
        std::set<int32_t> phases;
        Script.When([&] {
            offsets.insert(Balloons[3]->X - Balloons[3]->HomeX);
            phases.insert(Balloons[3]->Phase);
            return Script.Turns >= 100;
        });
        Quit();
        PlayGame();
        if (sway) {
            EXPECT_GT(offsets.size(), 1u);
            EXPECT_LE(*offsets.rbegin(), 2);
            EXPECT_GE(*offsets.begin(), -2);
        } else {
            EXPECT_EQ(offsets, (std::set<int32_t>{0}));
        }
        EXPECT_GT(phases.size(), 50u);
        Script.Turns = 0;
    }
}

TEST_F(Balloon, AHiddenWordHoldsTheBalloonsForTwoHundredFiftyTicksThenErasesTheBox) {
    Settings.HideWord = 1;
    int32_t y49 = 0, y52 = 0;
    std::string boxBefore;
    bool boxGone = false;
    Script.When([&] { return Script.Turns == 49; }).Call([&] {
        y49 = Balloons[1]->Y;
        boxBefore = zefotest::ReadCentredText(160, 188, 4, 0);
    });
    Script.When([&] { return Script.Turns == 52; }).Call([&] {
        y52 = Balloons[1]->Y;
        boxGone = Screen->GetPixel(141, 182) == zefotest::SkyAt(141, 182);
    });
    Quit();
    PlayGame();
    EXPECT_EQ(y49, 155);
    EXPECT_EQ(boxBefore, "mela");
    EXPECT_LT(y52, 155);
    EXPECT_TRUE(boxGone);
}

TEST_F(Balloon, AHitBurstsTheBalloonIntoNineteenPiecesThatStayAboveRowOneHundredFifty) {
    Script.When(DartReady).KeyOf([] { return BalloonSym(Exercise->CorrectSlot); });
    int pieces = 0;
    bool below = false;
    int frames = 0;
    int32_t burstY = 0, fallenY = 0;
    Script.When([] { return Balloons[Exercise->CorrectSlot]->State == bsBurst; }).Call([&] {
        pieces = Fragments->Count;
        burstY = Balloons[Exercise->CorrectSlot]->Y;
    });
    Script.Wait(5).Call([&] { fallenY = Balloons[Exercise->CorrectSlot]->Y; });
    Script.When([&] {
        const uint8_t colour = static_cast<uint8_t>(zefotest::PieceColour + Exercise->CorrectSlot);
        for (int y = 151; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (Screen->GetPixel(x, y) == colour) below = true;
        return ++frames >= 40;
    });
    PlayGame();
    EXPECT_EQ(pieces, 19);
    EXPECT_EQ(fallenY - burstY, 0 + 1 + 2 + 3 + 4); // five frames, faster and faster
    EXPECT_FALSE(below);
    EXPECT_EQ(Effects(1), 1); // the throw
    EXPECT_EQ(Effects(2), 1); // the burst
    EXPECT_EQ(Effects(5), 1); // the return
    EXPECT_EQ(Score, 40);
}

TEST_F(Balloon, TheThrowAndTheReturnTakeFiftyFramesEachAndTheDartMeetsTheAimPoint) {
    long thrown = 0, hit = 0, home = 0;
    int32_t dx = 99, dy = 99;
    Script.When(DartReady).KeyOf([] { return BalloonSym(Exercise->CorrectSlot); });
    Script.When([] { return Dart->State == dsThrown; }).Call([&] { thrown = Script.Turns; });
    Script.When([] { return Dart->State == dsReturning; }).Call([&] {
        hit = Script.Turns;
        const TBalloon* b = Balloons[Exercise->CorrectSlot].get();
        dx = Dart->X - b->AimX;
        dy = Dart->Y - b->AimY;
    });
    int32_t homeX = 0, homeY = 0;
    Script.When([] { return Dart->State == dsHome; }).Call([&] {
        home = Script.Turns;
        homeX = Dart->X;
        homeY = Dart->Y;
    });
    PlayGame();
    EXPECT_EQ(hit - thrown, 50);
    EXPECT_EQ(home - hit, 50);
    EXPECT_LE(std::abs(dx), 1);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(homeX, DartHomeX);
    EXPECT_EQ(homeY, DartHomeY);
}

TEST_F(Balloon, KeysDoNothingWhileTheDartIsNotReady) {
    Script.When([&] { return Script.Turns == 10; }).KeyOf([] {
        return BalloonSym(Exercise->CorrectSlot);
    });
    int32_t stateAfterEarlyKey = 0;
    Script.When([&] { return Script.Turns == 14; }).Call([&] { stateAfterEarlyKey = Dart->State; });
    Script.When(DartReady).KeyOf([] { return BalloonSym(WrongSlot()); });
    Script.When([] { return Dart->State == dsThrown; }).Wait(2).KeyOf([] {
        return BalloonSym(Exercise->CorrectSlot);
    });
    PlayGame();
    EXPECT_EQ(stateAfterEarlyKey, dsIdle);
    EXPECT_EQ(Score, 0); // the key during the flight changed nothing
    EXPECT_EQ(LogKinds(), (std::vector<int>{rkSessionStart, rkWrong, rkNoAnswer}));
}

TEST_F(Balloon, AWrongThrowSticksForHalfASecondThenFallsAndReleasesEveryBalloon) {
    Script.When(DartReady).KeyOf([] { return BalloonSym(WrongSlot()); });
    long stuck = 0, falling = 0;
    bool stuckPicture = false, released = false;
    Script.When([] { return Dart->State == dsStuck; }).Call([&] {
        stuck = Script.Turns;
        stuckPicture = Dart->Image == BalloonShapes[22];
        released = true;
        for (int i = 1; i <= 4; ++i)
            released = released && Balloons[i]->Released;
    });
    Script.When([] { return Dart->State == dsFalling; }).Call([&] { falling = Script.Turns; });
    PlayGame();
    EXPECT_TRUE(stuckPicture);
    EXPECT_TRUE(released);
    EXPECT_EQ(falling - stuck, 11); // the first frame after more than 50 ticks
    EXPECT_EQ(Effects(3), 1);       // stuck
    EXPECT_EQ(Effects(4), 1);       // falling
}

TEST_F(Balloon, TheDartsFlippedAndMirroredPicturesTurnTheRightWay) {
    TGame game;
    for (int f = 0; f <= 2; ++f) {
        const TImageBuffer& up = *Dart->Images[f][0];
        const TImageBuffer& down = *Dart->Images[f][8];
        const TImageBuffer& left = *Dart->Images[f][4];
        const TImageBuffer& right = *Dart->Images[f][12];
        EXPECT_EQ(up.At(7, 0), zefotest::DartColour);
        EXPECT_EQ(down.At(7, 23), zefotest::DartColour); // upside down
        EXPECT_EQ(down.At(7, 0), 13);
        EXPECT_EQ(left.At(0, 23), zefotest::DartColour + 4);
        EXPECT_EQ(right.At(7, 23), zefotest::DartColour + 4); // mirrored
        EXPECT_EQ(right.At(0, 23), 13);
        EXPECT_EQ(Dart->Images[f][5]->At(0, 23), zefotest::DartColour + 3); // flip of 3
        EXPECT_EQ(Dart->Images[f][15]->At(7, 0), zefotest::DartColour + 1); // mirror of 1
    }
    // The dart's position is the centre of its picture.
    DrawBackground();
    Dart->SetState(dsReady);
    Dart->SaveBackground();
    Dart->Draw();
    EXPECT_EQ(Screen->GetPixel(DartHomeX - 4, DartHomeY - 12), zefotest::DartColour);
    EXPECT_EQ(Screen->GetPixel(DartHomeX - 5, DartHomeY - 12), zefotest::SkyAt(155, 152));
    Dart->RestoreBackground();
    EXPECT_EQ(Screen->GetPixel(DartHomeX - 4, DartHomeY - 12), zefotest::SkyAt(156, 152));
}

TEST_F(Balloon, TheStringHasNoGapsAndStaysInsideThePlayArea) {
    TGame game;
    DrawBackground();
    TBalloon& b = *Balloons[2];
    for (int32_t top : {20, 90}) {
        DrawBackground();
        b.MoveTo(b.X, top);
        b.Phase = 17;
        b.Draw();
        std::vector<std::vector<int>> rows;
        for (int32_t y = top + 65; y <= top + 115 && y <= 150; ++y) {
            std::vector<int> xs;
            for (int32_t x = 0; x < 320; ++x)
                if (Screen->GetPixel(x, y) == 0) xs.push_back(x);
            ASSERT_FALSE(xs.empty()) << "row " << y;
            EXPECT_LE(xs.back() - xs.front(), static_cast<int>(xs.size()) - 1) << "row " << y;
            rows.push_back(xs);
        }
        for (size_t i = 1; i < rows.size(); ++i) {
            // Neighbouring rows touch.
            const bool touch = rows[i].front() <= rows[i - 1].back() + 1 &&
                               rows[i - 1].front() <= rows[i].back() + 1;
            EXPECT_TRUE(touch) << "row " << top + 65 + static_cast<int>(i);
        }
        for (int32_t x = 0; x < 320; ++x)
            for (int32_t y = 151; y < 200; ++y)
                ASSERT_NE(Screen->GetPixel(x, y), 0);
    }
}

// In the application font and in the narrow face (a word too wide for the first; the test
// fonts are 8 and 4 pixels wide).
TEST_F(Balloon, HighlightRecoloursTheLabelAndUnhighlightPutsItBack) {
    TGame game;
    TBalloon& b = *Balloons[1];
    // Five letters of 8 pixels, ten of 4, and the margins.
    for (const char* word : {"gatto", "elefantino"}) {
        SCOPED_TRACE(word);
        b.MakeLabel(word);
        const TImageBuffer before = *b.LabelImage;
        EXPECT_EQ(b.LabelW, 48);
        EXPECT_EQ(b.LabelH, 14);
        EXPECT_EQ(before.At(0, 0), 254);
        EXPECT_EQ(before.At(2, 2), 255);
        EXPECT_EQ(zefotest::ReadLabelText(before), word);
        b.Highlight();
        b.Highlight(); // a second call changes nothing
        EXPECT_EQ(b.LabelImage->At(0, 0), 254);
        EXPECT_EQ(b.LabelImage->At(2, 2), 7);
        EXPECT_EQ(zefotest::ReadLabelText(*b.LabelImage, 255), word);
        b.Unhighlight();
        EXPECT_EQ(b.LabelImage->Pixels, before.Pixels);
        b.FreeLabel();
    }
}

TEST_F(Balloon, ASecondLabelWithoutFreeingTheFirstEndsTheProgram) {
    EXPECT_EXIT(
        {
            TGame game;
            Balloons[1]->MakeLabel("uno");
            Balloons[1]->MakeLabel("due");
        },
        ::testing::ExitedWithCode(1500 & 0xFF), "exit code 1500");
}

// Plays one item to its end, unanswered or hit, and compares the whole sky with the background
// picture once the balloons have left: no row of a string, no dash where the balloons swayed at
// the top, may be left behind.
TEST_F(Balloon, NothingOfTheBalloonsOrTheirStringsStaysInTheSkyOnceTheyHaveLeft) {
    const struct {
        const char* Play;
        bool Hit;
    } plays[] = {{"unanswered", false}, {"hit", true}};
    for (const auto& play : plays) {
        SCOPED_TRACE(play.Play);
        if (play.Hit)
            Script.When(DartReady).KeyOf([] { return BalloonSym(Exercise->CorrectSlot); });
        std::vector<std::string> left;
        bool burst = false;
        Script.When([] { return RoundEndArmed == 1; });
        Script.When([] { return RoundEndArmed == 0; }).Call([&] {
            burst = Balloons[Exercise->CorrectSlot]->State == bsBurst;
            left = SkyLeftovers();
        });
        Quit();
        PlayGame();
        EXPECT_EQ(left, std::vector<std::string>{}) << "pixels left in the sky (x,y:colour)";
        EXPECT_EQ(burst, play.Hit);
        Script.Turns = 0;
    }
}

// ---- Long words: the labels in the installation's own fonts ----------------------------------

namespace {

// The balloon game with the installation's application font and narrow face.
class LongWords : public Balloon {
protected:
    void WriteFiles() override {
        Balloon::WriteFiles();
        for (const char* name : {"bold.fon", "narrow.fon"}) {
            std::ifstream in(std::string(ZEFO_SOURCE_DIR) + "/data/" + name, std::ios::binary);
            TempFolder::Write(name, std::string(std::istreambuf_iterator<char>(in), {}));
        }
    }
};

int WidthIn(const TBitmapFont& font, const std::string& text) {
    int w = 0;
    for (char c : text)
        w += font.GlyphWidth(static_cast<uint8_t>(c));
    return w;
}

// The label's picture is exactly the frame in colour 254 around the white field with Text in
// Font in colour 0, from column 1 + Margin and row 3.
bool LabelShows(const TImageBuffer& label, const TBitmapFont& font, const std::string& text,
                int margin) {
    if (label.Width != WidthIn(font, text) + 2 * margin + 1 || label.Height != font.Height() + 7)
        return false;
    TImageBuffer expected(label.Width, label.Height, 255);
    for (int x = 0; x < label.Width; ++x)
        expected.At(x, 0) = expected.At(x, label.Height - 1) = 254;
    for (int y = 0; y < label.Height; ++y)
        expected.At(0, y) = expected.At(label.Width - 1, y) = 254;
    int pen = 1 + margin;
    for (char c : text) {
        int w = 0, bpr = 0;
        const uint8_t* rows = font.GlyphRows(static_cast<uint8_t>(c), w, bpr);
        for (int r = 0; r < font.Height(); ++r)
            for (int k = 0; k < w; ++k)
                if (rows[r * bpr + k / 8] & (0x80 >> (k % 8))) expected.At(pen + k, 3 + r) = 0;
        pen += w;
    }
    return label.Pixels == expected.Pixels;
}

// Ink ('#') and paper ('.') rows cut to the inked columns and rows.
std::vector<std::string> InkOnly(std::vector<std::string> rows) {
    size_t left = std::string::npos, right = 0;
    for (const std::string& row : rows)
        for (size_t x = 0; x < row.size(); ++x)
            if (row[x] == '#') left = std::min(left, x), right = std::max(right, x);
    std::vector<std::string> out;
    for (const std::string& row : rows)
        if (left != std::string::npos && row.find('#') != std::string::npos)
            out.push_back(row.substr(left, right - left + 1));
    return out;
}

// Text set in Font, as rows of ink and paper.
std::vector<std::string> SetIn(const TBitmapFont& font, const std::string& text) {
    std::vector<std::string> rows(font.Height());
    for (char c : text) {
        int w = 0, bpr = 0;
        const uint8_t* glyph = font.GlyphRows(static_cast<uint8_t>(c), w, bpr);
        for (int r = 0; r < font.Height(); ++r)
            for (int k = 0; k < w; ++k)
                rows[r] += (glyph[r * bpr + k / 8] & (0x80 >> (k % 8))) ? '#' : '.';
    }
    return rows;
}

// The word box on the screen shows Text in Font: the frame in colour 0 of the box sized for the
// text in that font (8 wider, 6 taller) centred on the box line, and in its white field the
// text in colour 0, just as Font draws it.
bool WordBoxShows(const TBitmapFont& font, const std::string& text) {
    const int32_t w = WidthIn(font, text) + 8, h = font.Height() + 6;
    const int32_t left = 160 - w / 2, top = WordBoxY[gkBalloons] - h / 2;
    std::vector<std::string> field;
    for (int32_t y = top; y <= top + h; ++y) {
        std::string row;
        for (int32_t x = left; x <= left + w; ++x) {
            const uint8_t colour = Screen->GetPixel(x, y);
            const bool frame = y == top || y == top + h || x == left || x == left + w;
            if (frame ? colour != 0 : colour != 0 && colour != 255) return false;
            if (!frame) row += colour == 0 ? '#' : '.';
        }
        field.push_back(row);
    }
    return InkOnly(field) == InkOnly(SetIn(font, text));
}

struct LongItem {
    const char* Name;
    const char* Words; // the item's four lines
    uint16_t Case;     // the letter case of the answers
    const char* Cut;   // the answer too long to show whole, or ""
};
void PrintTo(const LongItem& c, std::ostream* os) {
    *os << c.Name;
}

class LongLabels : public LongWords, public ::testing::WithParamInterface<LongItem> {};

bool FitsWhole(const TBitmapFont& font, const std::string& text, int margin = 4) {
    return WidthIn(font, text) + 2 * margin <= LabelMaxW;
}

// The face of the item in play: the narrow face when any of its answers is too wide for its
// balloon's column in the application font.
const TBitmapFont* ItemFaceOf(const TExerciseList& item) {
    for (int i = 1; i <= 4; ++i)
        if (!FitsWhole(*GameFont, item.AnswerText(i).Str())) return NarrowFont;
    return GameFont;
}

// How a balloon's label shows Word: "whole" in the item's face, or in the narrow face with thin
// margins where the usual ones leave no room, "cut" when it shows the most letters that fit and
// "..", else what is wrong.
std::string HowShown(const TBalloon& b, const std::string& word, const TBitmapFont& face) {
    const TImageBuffer& label = *b.LabelImage;
    if (LabelShows(label, face, word, 4)) return "whole";
    if (&face == GameFont && LabelShows(label, *NarrowFont, word, 4))
        return FitsWhole(*GameFont, word) ? "narrow, though it fits" : "whole";
    if (LabelShows(label, *NarrowFont, word, 2))
        return FitsWhole(*NarrowFont, word) ? "thin, though it fits" : "whole";
    for (size_t n = word.size() - 1; n > 0; --n)
        if (LabelShows(label, *NarrowFont, word.substr(0, n) + "..", 2))
            return FitsWhole(*NarrowFont, word.substr(0, n + 1) + "..", 2) ? "cut short" : "cut";
    return "not shown";
}

} // namespace

// A mend: labels wider than their balloons ran into each other, and their sides stayed in the
// sky as stripes down to the grass (in capitals a stray "IS"), since a balloon restored only the
// box of its picture. A whole item played to its time-out: each label shows its word, in the
// narrow face where the application font is too wide for the balloon's column; neighbouring
// labels keep sky between them even at the widest sway; once the balloons have left, the sky is
// the background picture again.
TEST_P(LongLabels, LabelsShowTheWordsApartAndLeaveNothingInTheSky) {
    const LongItem& c = GetParam();
    WriteExercise("PROVA.PAC", c.Words);
    Settings.TargetCase = c.Case;
    Settings.AnswerCase = c.Case;
    Settings.BalloonSway = 1;
    std::vector<std::string> shown, expected, left;
    int32_t sway = 0;
    Script.When(DartReady).Call([&] {
        for (int i = 1; i <= 4; ++i) {
            const std::string word = Exercise->AnswerText(i).Str();
            shown.push_back(word + ": " + HowShown(*Balloons[i], word, *ItemFaceOf(*Exercise)));
            expected.push_back(word + (word == c.Cut ? ": cut" : ": whole"));
        }
    });
    Script.When([&] {
        for (int i = 1; i <= 4; ++i)
            sway = std::max(sway, std::abs(Balloons[i]->X - Balloons[i]->HomeX));
        return RoundEndArmed == 0;
    });
    Script.Call([&] { left = SkyLeftovers(); });
    Script.Call([&] {
        // Two neighbours leaning towards each other as far as they sway.
        for (int i = 1; i <= 3; ++i) {
            const TBalloon &a = *Balloons[i], &b = *Balloons[i + 1];
            const int32_t aRight = a.HomeX + BalloonMaxSway + a.W / 2 - a.LabelW / 2 + a.LabelW;
            const int32_t bLeft = b.HomeX - BalloonMaxSway + b.W / 2 - b.LabelW / 2;
            EXPECT_GE(bLeft - aRight - 1, 1) << "sky between labels " << i << " and " << i + 1;
        }
    });
    Quit();
    PlayGame();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(sway, BalloonMaxSway);
    EXPECT_EQ(left, std::vector<std::string>{}) << "pixels left in the sky (x,y:colour)";
}

INSTANTIATE_TEST_SUITE_P(
    Items, LongLabels,
    ::testing::Values(
        LongItem{"TenAndElevenLetters", "ippopotamo\r\ncoccodrillo\r\nfisarmonica\r\ndinosauro\r\n",
                 1, ""},
        LongItem{"TenAndElevenLettersInCapitals",
                 "ippopotamo\r\ncoccodrillo\r\nfisarmonica\r\ndinosauro\r\n", 2, ""},
        LongItem{"TwelveLetters",
                 "meravigliosa\r\nstraordinari\r\nelettricista\r\nmeravigliose\r\n", 1, ""},
        LongItem{"TwelveLettersInCapitals",
                 "meravigliosa\r\nstraordinari\r\nelettricista\r\nmeravigliose\r\n", 2, ""},
        LongItem{"FifteenLettersInCapitals",
                 "indimenticabile\r\ncaratteristica\r\namministrazione\r\nmmmmmmmmmmmmmmm\r\n", 2,
                 "MMMMMMMMMMMMMMM"}),
    [](const auto& info) { return std::string(info.param.Name); });

// A mend: each label took the application font where its word fitted, so one item could mix two
// faces ("settantatr\xe9" the only bold label among numbers of the same length in the narrow
// face, "tartarughina" the only narrow one among animals), and a child picked the odd shape
// without reading; the word box, in the face of its balloon's label, gave it away too. A whole
// item, in the letter cases of the options: the four labels and the word box share one face,
// the narrow face when any of the answers needs it.
struct FaceItem {
    const char* Name;
    const char* Words;               // the item's four lines, the word to find last
    uint16_t TargetCase, AnswerCase; // letter cases of the word box and of the balloons
    const char* Face;                // the face of the whole item
};
void PrintTo(const FaceItem& c, std::ostream* os) {
    *os << c.Name;
}

class OneFacePerItem : public LongWords, public ::testing::WithParamInterface<FaceItem> {};

TEST_P(OneFacePerItem, TheLabelsAndTheWordBoxShareOneFace) {
    const FaceItem& c = GetParam();
    WriteExercise("PROVA.PAC", c.Words);
    Settings.TargetCase = c.TargetCase;
    Settings.AnswerCase = c.AnswerCase;
    std::vector<std::string> faces, expected;
    const auto faceOf = [](const auto& shows) {
        return shows(*NarrowFont) ? "narrow face"
               : shows(*GameFont) ? "application font"
                                  : "neither";
    };
    Script.When(DartReady).Call([&] {
        for (int i = 1; i <= 4; ++i) {
            const std::string answer = Exercise->AnswerText(i).Str();
            faces.push_back(answer + ": " + faceOf([&](const TBitmapFont& f) {
                                return LabelShows(*Balloons[i]->LabelImage, f, answer, 4);
                            }));
            expected.push_back(answer + ": " + c.Face);
        }
        const std::string word = Exercise->WordText().Str();
        faces.push_back("box " + word + ": " +
                        faceOf([&](const TBitmapFont& f) { return WordBoxShows(f, word); }));
        expected.push_back("box " + word + ": " + c.Face);
    });
    Quit();
    PlayGame();
    EXPECT_EQ(faces, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Items, OneFacePerItem,
    ::testing::Values(
        FaceItem{"NumbersInSmallLetters",
                 "quarantatr\xe9\r\ncinquantatr\xe9\r\nsessantatr\xe9\r\nsettantatr\xe9\r\n", 3, 3,
                 "narrow face"},
        FaceItem{"NumbersInCapitals",
                 "quarantatr\xe9\r\ncinquantatr\xe9\r\nsessantatr\xe9\r\nsettantatr\xe9\r\n", 2, 2,
                 "narrow face"},
        FaceItem{"AnimalsInSmallLetters",
                 "pipistrello\r\ncoccodrillo\r\ncioccolato\r\ntartarughina\r\n", 3, 3,
                 "narrow face"},
        FaceItem{"AnimalsInCapitals",
                 "pipistrello\r\ncoccodrillo\r\ncioccolato\r\ntartarughina\r\n", 2, 2,
                 "narrow face"},
        FaceItem{"LongWordToFind", "gatto\r\ncane\r\ntopo\r\nmeravigliosa\r\n", 1, 1,
                 "narrow face"},
        FaceItem{"LongWordToFindInCapitals", "gatto\r\ncane\r\ntopo\r\nmeravigliosa\r\n", 2, 2,
                 "narrow face"},
        FaceItem{"ShortWordsInCapitals", "gatto\r\ncane\r\ntopo\r\nmela\r\n", 2, 2,
                 "application font"},
        FaceItem{"LongWordToFindInCapitalsOnlyInTheBox",
                 "gatto\r\ncane\r\ntopo\r\nmeravigliosa\r\n", 2, 1, "narrow face"},
        FaceItem{"ShortWordToFindAmongLongOnes",
                 "ippopotamo\r\ncoccodrillo\r\nfisarmonica\r\ngatto\r\n", 1, 1,
                 "application font"}),
    [](const auto& info) { return std::string(info.param.Name); });
