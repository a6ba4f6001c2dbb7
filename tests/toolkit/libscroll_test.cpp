// Scroll bars and value sliders: layout, drawing, arrows with auto-repeat, thumb drags, keys and
// step commands in running dialogs, and the slider's bound setting and shown number.
#include <gtest/gtest.h>

#include <vector>

#include "support/toolkit_fixture.h"
#include "toolkit/libdialog.h"
#include "toolkit/libscroll.h"

using zefotest::InputScript;
using zefotest::KeyLog;
using zefotest::ToolkitFixture;

using ScrollLayout = ToolkitFixture;

TEST_F(ScrollLayout, VerticalBarGetsTenPixelArrowsAndAProportionalThumb) {
    int32_t v = 0;
    TScrollBar bar(Rect(100, 20, 130, 120), 0, &v, 0, 20, 10);
    EXPECT_FALSE(bar.Horizontal);
    EXPECT_EQ(bar.Bounds.X1, 120); // thickness forced, right edge kept
    EXPECT_EQ(bar.Bounds.X2, 130);
    EXPECT_EQ(bar.ArrowSize, 10);
    EXPECT_EQ(bar.TrackStart, 30);
    EXPECT_EQ(bar.TrackEnd, 110);
    EXPECT_EQ(bar.ThumbSize, 80 * 10 / 30);
    EXPECT_EQ(bar.Arrow1Rect.Y2, 30);
    EXPECT_EQ(bar.Arrow2Rect.Y1, 110);

    // An empty range: the thumb fills the track and sits at its start.
    bar.SetParams(7, 7, 1);
    EXPECT_EQ(v, 7); // clamped into the new range
    EXPECT_EQ(bar.ThumbSize, 80);
    bar.DrawView();
    EXPECT_EQ(bar.ThumbRect.Y1, 30);
    EXPECT_EQ(bar.ThumbRect.Y2, 110);
}

TEST_F(ScrollLayout, FixedSizeHorizontalBarKeepsItsHeightAsArrowSize) {
    int32_t v = 99;
    TScrollBar bar(Rect(10, 10, 110, 25), ofFixedSize, &v, 0, 20, 5);
    EXPECT_TRUE(bar.Horizontal);
    EXPECT_EQ(bar.Bounds.Y1, 10);
    EXPECT_EQ(bar.ArrowSize, 15);
    EXPECT_EQ(bar.TrackStart, 25);
    EXPECT_EQ(bar.TrackEnd, 95);
    EXPECT_EQ(bar.Arrow2Rect.X1, 95);
    EXPECT_EQ(v, 20); // clamped at construction
}

TEST_F(ScrollLayout, DrawingShowsTrackArrowsAndThumbAtTheValue) {
    int32_t v = 10;
    TScrollBar bar(Rect(120, 20, 130, 120), 0, &v, 0, 20, 10);
    bar.DrawView();
    // Thumb offset 10 x (80 - 26) div 20 = 27: from row 57 to row 83.
    EXPECT_EQ(bar.ThumbRect.Y1, 57);
    EXPECT_EQ(bar.ThumbRect.Y2, 83);
    EXPECT_EQ(Pixel(125, 40), SchemeColor(clrFaceInactive)); // track
    EXPECT_EQ(Pixel(125, 95), SchemeColor(clrFaceInactive));
    EXPECT_EQ(Pixel(125, 57), SchemeColor(clrOutline)); // thumb outline
    EXPECT_EQ(Pixel(125, 70), SchemeColor(clrFace));    // thumb face
    // The up arrow's triangle points up: its apex row is one pixel wide, rows below grow.
    const int32_t cx = 125, t = 20 + 3;
    EXPECT_EQ(Pixel(cx, t), SchemeColor(clrText));
    EXPECT_NE(Pixel(cx - 1, t), SchemeColor(clrText));
    EXPECT_EQ(Pixel(cx - 2, t + 2), SchemeColor(clrText));
    EXPECT_EQ(Pixel(120, 20), SchemeColor(clrOutline)); // outline of the whole bar
}

class ScrollBars : public ToolkitFixture {
protected:
    KeyLog* D = nullptr;
    TScrollBar* Bar = nullptr;
    int32_t Value = 5;
    void SetUp() override {
        ToolkitFixture::SetUp();
        D = new KeyLog(Rect(20, 20, 300, 180), 0);
        // Vertical, x 200..210: arrows at y 40..50 and 130..140, track 50..130.
        Bar = new TScrollBar(Rect(200, 40, 210, 140), 0, &Value, 0, 50, 10);
        D->Insert(Bar);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
};

TEST_F(ScrollBars, ArrowClicksStepAndTheHeldArrowShowsSunken) {
    std::vector<int32_t> seen;
    uint8_t heldEdge = 0;
    Script.Click(205, 135).Call([&] { seen.push_back(Value); });
    Script.Click(205, 45).Call([&] { seen.push_back(Value); });
    Script.Press(205, 135).Call([&] { heldEdge = Pixel(201, 131); });
    Script.Release(205, 135).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(seen, (std::vector<int32_t>{6, 5}));
    EXPECT_EQ(Value, 6);
    EXPECT_EQ(heldEdge, SchemeColor(clrShadow)); // sunken while held
    EXPECT_EQ(Pixel(201, 131), SchemeColor(clrLight));
    EXPECT_FALSE(Bar->Options & (ofArrow1Held | ofArrow2Held));
}

TEST_F(ScrollBars, HeldArrowRepeatsUntilThePointerLeavesIt) {
    int32_t whileHeld = 0;
    Script.Press(205, 135).Hold(60).Call([&] {
        whileHeld = Value;
        InputScript::PushReleaseNow(205, 135);
    });
    Script.Hold(2).PostCommand(cmOK);
    D->Run();
    // The press steps once, then a repeat after more than 25 ticks and about every 5.
    EXPECT_GE(whileHeld, 5 + 1 + 3);
    EXPECT_EQ(Value, whileHeld); // the release adds nothing

    // Moved off the arrow while held: no more steps.
    Value = 5;
    D->DrawView();
    Script.Press(205, 45).Move(150, 100).Hold(60).Release(150, 100).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(Value, 4);
}

TEST_F(ScrollBars, DraggedThumbFollowsThePointerAndStopsAtTheEnds) {
    // Range 0..50, page 10: thumb 80 x 10 div 60 = 13 pixels, from y 50 at value 0.
    Value = 0;
    std::vector<int32_t> seen;
    auto note = [&] { seen.push_back(Value); };
    Script.Press(205, 55).Call(note);
    Script.Move(205, 95).Call(note);  // (95 - 50 - 4) x 50 div 67
    Script.Move(205, 199).Call(note); // past the end
    Script.Move(205, 0).Call(note);   // past the start
    Script.Move(205, 90).Release(205, 90).Move(205, 130).Call(note).PostCommand(cmOK);
    D->Run();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], 0);
    EXPECT_EQ(seen[1], 41 * 50 / 67);
    EXPECT_EQ(seen[2], 50);
    EXPECT_EQ(seen[3], 0);
    EXPECT_EQ(seen[4], (90 - 54) * 50 / 67); // the release ended the drag
    EXPECT_FALSE(Bar->State & sfTracking);
}

TEST_F(ScrollBars, ArrowKeysFollowTheOrientationAndAreAlwaysConsumed) {
    int32_t h = 5;
    auto* across = new TScrollBar(Rect(40, 150, 140, 160), 0, &h, 0, 50, 10);
    D->Insert(across);
    D->SetCurrent(Bar);
    Script.Key(SDLK_DOWN).Key(SDLK_DOWN).Key(SDLK_UP).Key(SDLK_LEFT).Key(SDLK_RIGHT);
    Script.Call([&] { D->SetCurrent(across); });
    Script.Key(SDLK_RIGHT).Key(SDLK_UP).Key(SDLK_DOWN).Key(SDLK_RIGHT).Key(SDLK_LEFT);
    Script.Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(Value, 6);
    EXPECT_EQ(h, 6);
    EXPECT_TRUE(D->Keys.empty());
    EXPECT_EQ(Bar->Bounds.X1, 200); // the key changes left the layout alone

    // Not focused: keys pass by.
    D->SetCurrent(D->CloseBox);
    Script.Key(SDLK_DOWN).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(Value, 6);
    EXPECT_EQ(D->Keys, std::vector<uint16_t>{kbDown});
}

TEST_F(ScrollBars, StepCommandsActOnlyOnTheFocusedBar) {
    Script.PostCommand(cmStepUp).PostCommand(cmStepUp).PostCommand(cmStepDown);
    Script.Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(Value, 5); // the close box had the focus

    D->SetCurrent(Bar);
    Script.PostCommand(cmStepUp).PostCommand(cmStepUp).PostCommand(cmStepDown);
    Script.Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(Value, 6);
}

class Sliders : public ToolkitFixture {
protected:
    TDialog* D = nullptr;
    void SetUp() override {
        ToolkitFixture::SetUp();
        D = new TDialog(Rect(20, 20, 300, 180), 0);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
};

TEST_F(Sliders, PositionTimesStepPlusMinimumIsWrittenOnEveryChange) {
    int32_t setting = 23;
    auto* s = new TValueSlider(Rect(40, 60, 140, 70), 0, &setting, 5, 50, 5);
    D->Insert(s);
    D->SetCurrent(s);
    EXPECT_EQ(s->Max, 9);
    EXPECT_EQ(s->Position, 3);
    EXPECT_EQ(setting, 23); // nothing written before the first change
    std::vector<int32_t> seen;
    auto note = [&] { seen.push_back(setting); };
    Script.Call([&] { seen.push_back(s->ShownValue); });
    Script.Key(SDLK_RIGHT).Call(note).Key(SDLK_LEFT).Call(note).Key(SDLK_LEFT).Call(note);
    Script.PostCommand(cmStepUp).Hold(1).Call(note);
    for (int i = 0; i < 8; ++i)
        Script.Key(SDLK_RIGHT);
    Script.Call(note).Hold(1).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(seen, (std::vector<int32_t>{23, 25, 20, 15, 20, 50}));
    EXPECT_EQ(s->Position, 9);
    EXPECT_EQ(s->ShownValue, 50);
}

TEST_F(Sliders, ShownNumberIsRedrawnOverTheOldOne) {
    int32_t setting = 10;
    auto* s = new TValueSlider(Rect(40, 60, 140, 70), 0, &setting, 0, 100, 5);
    D->Insert(s);
    D->SetCurrent(s);
    // The number sits 10 pixels right of the bar, centred on the bar's middle row 65.
    const int32_t x = 150, y = 65;
    uint8_t secondDigitBefore = 0;
    Script.Call([&] { secondDigitBefore = Pixel(x + 8, y); }).Key(SDLK_LEFT).Hold(1);
    Script.PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(setting, 5);
    EXPECT_EQ(secondDigitBefore, SchemeColor(clrText)); // "10": two glyphs
    EXPECT_EQ(Pixel(x + 2, y), SchemeColor(clrText));   // "5": one glyph
    EXPECT_EQ(Pixel(x + 8, y), SchemeColor(clrFace));   // the old second digit is gone
}
