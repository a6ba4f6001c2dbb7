// Buttons, labels and static texts in running dialogs: key and mouse operation, the pressed
// look on the screen, auto-repeat, fitted static texts, labels and menu buttons.
#include <gtest/gtest.h>

#include <vector>

#include "platform/libapp.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libbutton.h"
#include "toolkit/libdialog.h"

using zefotest::ToolkitFixture;

namespace {

// Notes the commands left after its dispatch and the tick each came at.
class CommandLog : public TDialog {
public:
    using TDialog::TDialog;
    void HandleEvent(TEvent& e) override {
        TDialog::HandleEvent(e);
        if (e.What == evCommand && e.Command >= 100) {
            Commands.push_back(e.Command);
            Senders.push_back(static_cast<TView*>(e.InfoPtr));
            Ticks.push_back(GetTicks());
        }
    }
    std::vector<uint16_t> Commands;
    std::vector<TView*> Senders;
    std::vector<int32_t> Ticks;
};

} // namespace

class Buttons : public ToolkitFixture {
protected:
    CommandLog* D = nullptr;
    TPushButton* A = nullptr; // hot key A
    TPushButton* B = nullptr; // hot key B, auto-repeat
    void SetUp() override {
        ToolkitFixture::SetUp();
        D = new CommandLog(Rect(20, 20, 300, 180), 0);
        A = new TPushButton(Rect(40, 40, 120, 60), "~A~lfa", HotKeyFromTitle, 100, ofCenterX);
        B = new TPushButton(Rect(40, 80, 120, 100), "~B~eta", HotKeyFromTitle, 101, ofAutoRepeat);
        D->Insert(A);
        D->Insert(B);
    }
    void TearDown() override {
        delete D;
        ToolkitFixture::TearDown();
    }
};

TEST_F(Buttons, HotKeyFocusesShowsPressedAtOnceWaitsAndPostsOnce) {
    ASSERT_EQ(D->Current, D->CloseBox);
    uint8_t shiftedFace = 0, strip = 0;
    bool pressed = false;
    int32_t shownAt = -1;
    Script.Char('a').Call([&] {
        // Presented while held: shifted one pixel right and down with a dark strip uncovered.
        pressed = A->State & sfPressed;
        strip = Pixel(41, 41);
        shiftedFace = Pixel(42, 42);
        shownAt = GetTicks();
    });
    Script.Hold(1).PostCommand(cmOK);
    D->Run();
    const int32_t doneAt = GetTicks();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(strip, SchemeColor(clrShadow));
    EXPECT_EQ(shiftedFace, SchemeColor(clrLight));
    EXPECT_GE(doneAt - shownAt, 20);
    EXPECT_EQ(D->Current, A);
    EXPECT_FALSE(A->State & sfPressed);
    EXPECT_EQ(Pixel(41, 41), SchemeColor(clrLight)); // popped up again
    EXPECT_EQ(D->Commands, std::vector<uint16_t>{100});
    EXPECT_EQ(D->Senders, std::vector<TView*>{A});
}

TEST_F(Buttons, EnterAndSpaceOperateOnlyTheFocusedButton) {
    // A focused view that takes no keys: Enter and Space then reach every button in the
    // post-process phase, and none of them may act.
    auto* plain = new TView(Rect(200, 40, 260, 60), 0);
    D->Insert(plain);
    D->SetCurrent(plain);
    Script.Enter().Space().Hold(2).Call([&] { D->SetCurrent(B); }).Enter().Hold(1);
    Script.PostCommand(cmOK);
    EXPECT_EQ(D->Run(), cmOK);
    EXPECT_EQ(D->Commands, std::vector<uint16_t>{101});
}

TEST_F(Buttons, MousePressFocusesAndPressesReleaseOverItPostsOnce) {
    bool pressedAfterDown = false, focusedAfterDown = false;
    bool poppedOutside = false;
    Script.Press(60, 50).Call([&] {
        pressedAfterDown = A->State & sfPressed;
        focusedAfterDown = D->Current == A;
    });
    Script.Release(61, 51).Hold(1);
    // Pressed again, dragged off and let go outside: it pops up and posts nothing.
    Script.Press(60, 50).Move(200, 150).Call([&] { poppedOutside = !(A->State & sfPressed); });
    Script.Release(200, 150).Move(60, 50).Hold(2).PostCommand(cmOK);
    D->Run();
    EXPECT_TRUE(pressedAfterDown);
    EXPECT_TRUE(focusedAfterDown);
    EXPECT_TRUE(poppedOutside);
    EXPECT_EQ(D->Commands, std::vector<uint16_t>{100});
}

TEST_F(Buttons, ClickWithNoDelayBetweenTwoReadsRunsTheButton) {
    // Touch screens and switch interfaces send the press and the release at once: both reach
    // the loop before it reads the mouse again, and the click must still run the button.
    Script.QuickClick(60, 50).Hold(2).QuickClick(60, 90).Hold(2).QuickClick(60, 90).Hold(2);
    Script.PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(D->Commands, (std::vector<uint16_t>{100, 101, 101}));
}

TEST_F(Buttons, HeldAutoRepeatButtonRepeatsItsCommandAndOnceMoreAtRelease) {
    size_t whileHeld = 0;
    long turnsAtPress = 0, turnsWhileHeld = 0;
    Script.Press(60, 90).Call([&] { turnsAtPress = Script.Turns; }).Hold(57).Call([&] {
        whileHeld = D->Commands.size();
        turnsWhileHeld = Script.Turns - turnsAtPress;
        zefotest::InputScript::PushReleaseNow(60, 90);
    });
    Script.Hold(2).PostCommand(cmOK);
    D->Run();
    // Released 60 ticks after the press: repeats after more than 25 ticks, then every more than
    // 5: six steps, each running the command once at its own tick, and the release once more.
    EXPECT_EQ(whileHeld, 6u);
    ASSERT_EQ(D->Commands.size(), 7u);
    for (uint16_t c : D->Commands)
        EXPECT_EQ(c, 101);
    std::vector<int32_t> ticks;
    for (int32_t t : D->Ticks)
        ticks.push_back(t - LeftPressTime);
    EXPECT_EQ(ticks, (std::vector<int32_t>{26, 32, 38, 44, 50, 56, 60}));
    // Held still, the loop sleeps from tick to tick: one turn a tick, and two more for each
    // repeat step (the step's own turn and the turn that reads the command it posted).
    EXPECT_EQ(turnsWhileHeld, 60 + 2 * 6);

    // Without the option a held button does not repeat.
    D->Commands.clear();
    Script.Press(60, 50).Hold(40).Release(60, 50).Hold(2).PostCommand(cmOK);
    D->Run();
    EXPECT_EQ(D->Commands, std::vector<uint16_t>{100});
}

TEST_F(Buttons, DisabledButtonIgnoresItsHotKey) {
    A->State |= sfDisabled;
    Script.Char('a').Hold(2).PostCommand(cmOK);
    D->Run();
    EXPECT_TRUE(D->Commands.empty());
    EXPECT_EQ(D->Current, D->CloseBox);
}

TEST_F(Buttons, PushButtonCaptionIsCentredWithItsHotKeyHighlighted) {
    D->DrawView();
    // "Alfa" is 24 pixels wide, centred on x 80, y 50: A from 69, the rest from 75.
    EXPECT_EQ(Pixel(69, 47), SchemeColor(clrHotKey));
    EXPECT_EQ(Pixel(74, 47), SchemeColor(clrHotKey));
    EXPECT_EQ(Pixel(75, 47), SchemeColor(clrText));
    EXPECT_EQ(Pixel(92, 47), SchemeColor(clrText));
    EXPECT_EQ(Pixel(93, 47), SchemeColor(clrFace));
    // Left-aligned caption 10 pixels in.
    EXPECT_EQ(Pixel(50, 87), SchemeColor(clrHotKey));
    EXPECT_EQ(Pixel(49, 87), SchemeColor(clrFace));
    // Inactive: hot key in its inactive colour.
    D->SetState(sfActive, false);
    EXPECT_EQ(Pixel(69, 47), SchemeColor(clrHotKeyInactive));
}

using Controls = ToolkitFixture;

TEST_F(Controls, CloseBoxIsSquaredAndDrawsACross) {
    TCloseBox box(Rect(100, 100, 108, 111), kbEsc, cmClose, 0);
    EXPECT_EQ(box.Kind, vkCloseBox);
    EXPECT_FALSE(box.State & sfBorder);
    EXPECT_EQ(box.BevelWidth, 1);
    Screen->ClearScreen(77);
    box.DrawView();
    EXPECT_EQ(box.Bounds.Y2, 108);
    EXPECT_EQ(Pixel(100, 100), SchemeColor(clrLight));
    EXPECT_EQ(Pixel(108, 108), SchemeColor(clrShadow));
    EXPECT_EQ(Pixel(100, 109), SchemeColor(clrFace)); // the focus frame, in the back colour
    EXPECT_EQ(Pixel(100, 110), 77);                   // nothing lower
    EXPECT_EQ(Pixel(102, 102), 0);                    // the cross, inset by 2
    EXPECT_EQ(Pixel(106, 106), 0);
    EXPECT_EQ(Pixel(106, 102), 0);
    EXPECT_EQ(Pixel(104, 104), 0);
    EXPECT_EQ(Pixel(103, 102), SchemeColor(clrFace));
    box.SetState(sfPressed, true); // pressed: sunken in place
    EXPECT_EQ(Pixel(100, 100), SchemeColor(clrShadow));
    EXPECT_EQ(Pixel(108, 108), SchemeColor(clrLight));
}

TEST_F(Controls, StaticTextFitsItsRectangleToTheText) {
    struct Case {
        uint16_t options;
        TGraphRect want;
    } cases[] = {
        {ofCenterX, {40, 10, 80, 18}}, {0, {10, 10, 50, 18}},        {ofRight, {70, 10, 110, 18}},
        {ofCenterY, {10, 11, 50, 19}}, {ofBottom, {10, 12, 50, 20}},
    };
    for (const auto& c : cases) {
        TStaticText t(Rect(10, 10, 110, 20), "AB~C~DE", c.options);
        t.SetFont(SystemFont); // 8 pixels a character: 40 wide
        EXPECT_EQ(t.Kind, vkStaticText);
        EXPECT_FALSE(t.CanSelect());
        Screen->ClearScreen(0);
        t.DrawView();
        EXPECT_EQ(t.Bounds.X1, c.want.X1) << c.options;
        EXPECT_EQ(t.Bounds.Y1, c.want.Y1) << c.options;
        EXPECT_EQ(t.Bounds.X2, c.want.X2) << c.options;
        EXPECT_EQ(t.Bounds.Y2, c.want.Y2) << c.options;
    }
    // Centred across: text centred on x 60, so it covers 41 to 80; C in the hot-key colour.
    TStaticText t(Rect(10, 10, 110, 20), "AB~C~DE", ofCenterX);
    EXPECT_EQ(t.ActiveColor, SchemeColor(clrLabel));
    EXPECT_EQ(t.InactiveColor, SchemeColor(clrText));
    t.SetFont(SystemFont);
    t.SetColors(33, 44);
    Screen->ClearScreen(0);
    t.DrawView();
    EXPECT_EQ(Pixel(40, 12), 0);
    EXPECT_EQ(Pixel(41, 12), 33);
    EXPECT_EQ(Pixel(57, 12), SchemeColor(clrHotKey));
    EXPECT_EQ(Pixel(80, 12), 33);
    EXPECT_EQ(Pixel(81, 12), 0);
    // Active and disabled: plain text, no highlight; inactive: the inactive colour.
    t.State |= sfDisabled;
    t.DrawView();
    EXPECT_EQ(Pixel(57, 12), 44);
    t.State = sfVisible;
    t.DrawView();
    EXPECT_EQ(Pixel(41, 12), 44);
    EXPECT_EQ(Pixel(57, 12), SchemeColor(clrHotKeyInactive));
}

TEST_F(Controls, LabelHotKeyAndClickFocusTheLinkFromAnyPhase) {
    auto* d = new TDialog(Rect(20, 20, 300, 180), 0);
    auto* target = new TPushButton(Rect(150, 40, 220, 60), "Campo", 0, 100, 0);
    auto* label = new TLabel(Rect(40, 40, 140, 60), "~E~tichetta", HotKeyFromTitle, target, 0);
    d->Insert(label);
    d->Insert(target);
    EXPECT_EQ(label->HotKey, 'E');
    EXPECT_FALSE(label->CanSelect());
    EXPECT_EQ(label->Execute(), cmSelected);
    EXPECT_EQ(d->Current, target);
    d->SetCurrent(d->CloseBox);
    bool viaKey = false;
    Script.Char('e').Call([&] {
        viaKey = d->Current == target;
        d->SetCurrent(d->CloseBox);
    });
    Script.Click(45, 45).Hold(2).PostCommand(cmOK);
    d->Run();
    EXPECT_TRUE(viaKey);
    EXPECT_EQ(d->Current, target);
    delete d;
}

TEST_F(Controls, MenuButtonsMoveAmongThemselvesAndRunAtOnce) {
    auto* d = new CommandLog(Rect(20, 20, 300, 180), 0);
    auto* m1 = new TMenuButton(Rect(40, 40, 200, 55), "~P~rimo", HotKeyFromTitle, 100, 0);
    auto* m2 = new TMenuButton(Rect(40, 60, 200, 75), "~S~econdo", HotKeyFromTitle, 101, 0);
    d->Insert(m1);
    d->Insert(m2);
    d->SetCurrent(m1);
    TView* afterUp = nullptr;
    TView* afterDown = nullptr;
    TView* afterSecondDown = nullptr;
    Script.Key(SDLK_UP).Call([&] { afterUp = d->Current; });
    Script.Key(SDLK_DOWN).Call([&] { afterDown = d->Current; });
    Script.Key(SDLK_DOWN).Call([&] { afterSecondDown = d->Current; });
    Script.Space().Enter().Char('p').Hold(2).PostCommand(cmOK);
    d->Run();
    EXPECT_EQ(afterUp, m1); // the close box before it is not a menu button
    EXPECT_EQ(afterDown, m2);
    EXPECT_EQ(afterSecondDown, m2); // no wrap from the last one
    EXPECT_EQ(d->Commands, (std::vector<uint16_t>{101, 100}));
    EXPECT_EQ(d->Current, m1);
    // Flat bars: the focused one dark with a face-coloured caption.
    EXPECT_EQ(Pixel(41, 41), SchemeColor(clrText));
    EXPECT_EQ(Pixel(41, 61), SchemeColor(clrFace));
    // The hot key: light on the focused dark bar, in the hot-key colour on the face.
    EXPECT_EQ(Pixel(50, 45), SchemeColor(clrLight)); // P, 10 pixels in
    EXPECT_EQ(Pixel(50, 65), SchemeColor(clrHotKey));
    EXPECT_EQ(Pixel(56, 65), SchemeColor(clrText));
    delete d;
}
