// Dialogs and the modal loop, driven through SDL input: the three-phase dispatch, Tab and
// Shift+Tab, the close box and Esc, a dialog over a dialog, the saved background.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/libapp.h"
#include "support/screen_fixture.h"
#include "support/toolkit_fixture.h"
#include "toolkit/libbutton.h"
#include "toolkit/libdialog.h"

using zefotest::ToolkitFixture;

namespace {

// Notes every event it is given with its owner's phase, and counts idle turns.
class Recorder : public TView {
public:
    Recorder(const TGraphRect& r, std::vector<std::string>* log, std::string name)
        : TView(r, 0), Log(log), Name(std::move(name)) {}
    void HandleEvent(TEvent& e) override {
        if (e.What != evNothing && Log)
            Log->push_back(Name + "@" + std::to_string(Owner ? Owner->Phase : 9));
        TView::HandleEvent(e);
    }
    void Idle() override { ++Idles; }
    std::vector<std::string>* Log;
    std::string Name;
    int Idles = 0;
};

// A dialog that notes the commands left after its dispatch.
class CommandLog : public TDialog {
public:
    using TDialog::TDialog;
    void HandleEvent(TEvent& e) override {
        TDialog::HandleEvent(e);
        if (e.What == evCommand) Commands.push_back(e.Command);
    }
    std::vector<uint16_t> Commands;
};

// Notes the tick of each step of held input (a key and its repeats, a button's press and its
// repeat steps); Enter ends it. Like some controls, it draws itself again on every mouse event,
// held still too, though nothing changes.
class InputTimes : public TDialog {
public:
    InputTimes() : TDialog(TGraphRect{100, 50, 200, 150}, ofNoCloseBox) {}
    void HandleEvent(TEvent& e) override {
        if (e.What == evMouse) DrawView();
        TDialog::HandleEvent(e);
        if (e.What == evKeyDown && e.KeyCode == kbEnter) {
            Entered = GetTicks();
            EndState = cmOK;
        } else if (e.What == evKeyDown ||
                   (e.What == evMouse && (e.Buttons & (mbLeftPress | mbLeftRepeat)))) {
            Steps.push_back(GetTicks());
        }
    }
    std::vector<int32_t> Steps;
    int32_t Entered = -1;
};

// The tick that millisecond Ms of the clock falls in.
int32_t TickOf(uint32_t ms) {
    return static_cast<int32_t>(ms / 10 - TimerBase);
}

} // namespace

using Dialogs = ToolkitFixture;

TEST_F(Dialogs, ConstructionGivesACloseBoxThatHasTheFocus) {
    auto* d = new TDialog(Rect(100, 50, 200, 150), 0);
    EXPECT_EQ(d->State, 0x0103);
    EXPECT_TRUE(d->Flags & vfWrapFocus);
    EXPECT_EQ(d->Kind, vkDialog);
    ASSERT_NE(d->CloseBox, nullptr);
    EXPECT_EQ(d->First, d->CloseBox);
    EXPECT_EQ(d->Current, d->CloseBox);
    EXPECT_EQ(d->CloseBox->Bounds.X1, 188);
    EXPECT_EQ(d->CloseBox->Bounds.Y1, 54);
    EXPECT_EQ(d->CloseBox->Bounds.X2, 196);
    EXPECT_EQ(d->CloseBox->Bounds.Y2, 62);
    EXPECT_EQ(d->CloseBox->HotKey, 27);
    EXPECT_EQ(d->CloseBox->Command, cmClose);
    EXPECT_FALSE(ScaleOn); // put back after the close box was placed
    EXPECT_EQ(CursorShown, 1);
    delete d;
    EXPECT_EQ(CursorShown, 0);

    auto* bare = new TDialog(Rect(100, 50, 200, 150), ofNoCloseBox | ofNoMouse);
    EXPECT_EQ(bare->CloseBox, nullptr);
    EXPECT_EQ(bare->Count, 0);
    EXPECT_EQ(CursorShown, 0);
    delete bare;
    EXPECT_EQ(CursorShown, 0);
}

TEST_F(Dialogs, DispatchRunsPreProcessFocusedThenPostProcessInListOrder) {
    std::vector<std::string> log;
    auto* d = new TDialog(Rect(50, 50, 250, 150), ofNoCloseBox);
    auto* a = new Recorder(Rect(60, 60, 80, 80), &log, "a");
    auto* b = new Recorder(Rect(90, 60, 110, 80), &log, "b");
    auto* c = new Recorder(Rect(120, 60, 140, 80), &log, "c");
    auto* off = new Recorder(Rect(150, 60, 170, 80), &log, "off");
    c->Flags |= vfPreProcess;
    off->State &= static_cast<uint16_t>(~sfActive);
    d->Insert(a);
    d->Insert(b);
    d->Insert(c);
    d->Insert(off);
    d->SetCurrent(b);
    Script.Char('x').PostCommand(cmClose);
    EXPECT_EQ(d->Run(), cmClose);
    // The key: c before the focused b, then every post-process view in order (b again).
    std::vector<std::string> want = {"c@1", "b@0", "a@2", "b@2", "c@2"};
    ASSERT_GE(log.size(), want.size());
    EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 5), want);
    EXPECT_EQ(d->Phase, phPostProcess);
    EXPECT_GT(a->Idles, 1);
    EXPECT_GT(off->Idles, 1); // idle reaches inactive children too
    delete d;
}

TEST_F(Dialogs, IdleOrHeldStillTheLoopSleepsFromTickToTickAndPresentsNothing) {
    auto* d = new TDialog(Rect(100, 50, 200, 150), 0);
    auto* screen = static_cast<zefotest::ScriptedScreen*>(Screen);
    struct Mark {
        long Turns = 0, Presented = 0;
        int32_t Tick = 0;
        size_t Sleeps = 0;
    };
    Mark m[5];
    auto note = [&](Mark& k) {
        return [&] {
            k = Mark{Script.Turns, screen->Presented, GetTicks(), Time.Clock.Sleeps.size()};
        };
    };
    // Idle with the pointer shown; then the left button held still on the dialog's face; then
    // the pointer moving. Each note comes on a quiet turn after the step (a presentation is
    // counted once the script has seen it).
    Script.Move(150, 60).Hold(1).Call(note(m[0])).Hold(50).Call(note(m[1]));
    Script.Press(150, 60).Hold(1).Call(note(m[2])).Hold(50).Call(note(m[3]));
    Script.Move(151, 60).Hold(1).Call(note(m[4])).Release(151, 60).PostCommand(cmOK);
    d->Run();
    for (int i : {0, 2}) {
        SCOPED_TRACE(i == 0 ? "idle" : "held still");
        const Mark &a = m[i], &b = m[i + 1];
        EXPECT_EQ(b.Presented, a.Presented);
        // One sleep a tick, each to the next tick, and one turn a tick (held, one more at
        // each of the five repeat steps, whose commands nobody takes here).
        const int32_t ticks = b.Tick - a.Tick;
        EXPECT_GT(ticks, 50);
        EXPECT_EQ(b.Sleeps - a.Sleeps, static_cast<size_t>(ticks));
        EXPECT_EQ(b.Turns - a.Turns, ticks + (i == 0 ? 0 : 5));
        for (size_t s = a.Sleeps; s < b.Sleeps; ++s)
            EXPECT_EQ(Time.Clock.Sleeps[s], 10u);
    }
    // The moved pointer is presented: its old and its new place.
    EXPECT_GT(m[4].Presented, m[3].Presented);
    delete d;
}

// On the window's connection the idle loop sleeps until input comes or a timer is due.
class DialogsOnTheConnection : public ToolkitFixture {
protected:
    // Made once the platform has started (which finds no descriptor under the dummy driver).
    std::optional<zefotest::StandInConnection> Connection;
    void SetUp() override {
        ToolkitFixture::SetUp();
        Connection.emplace();
    }
    void TearDown() override {
        Connection.reset();
        ToolkitFixture::TearDown();
    }
    // The sleeps since the mark.
    std::vector<uint32_t> SleptSince(size_t mark) const {
        return {Time.Clock.Sleeps.begin() + static_cast<std::ptrdiff_t>(mark),
                Time.Clock.Sleeps.end()};
    }
    // Moves the clock on to the start of a tick.
    void StartOfTick() { Time.Clock.Ms += (10 - Time.Clock.Ms % 10) % 10; }
};

TEST_F(DialogsOnTheConnection, IdleTheLoopSleepsUntilAKeyComesAndAnswersItInThatTick) {
    InputTimes d;
    const size_t mark = Time.Clock.Sleeps.size();
    const uint32_t start = Time.Clock.Ms;
    Time.Clock.InputAt(start + 2345, [] { zefotest::PushKeyPress(SDLK_RETURN); });
    EXPECT_EQ(d.Run(), cmOK);
    // Nothing is due: a second at a time (to the start of a tick), until the key comes.
    const uint32_t first = 1000 - start % 10;
    EXPECT_EQ(SleptSince(mark), (std::vector<uint32_t>{first, 1000, 2345 - first - 1000}));
    EXPECT_EQ(d.Entered, TickOf(start + 2345));
}

TEST_F(DialogsOnTheConnection, HeldKeysAndButtonsRepeatOnTimeWithOneSleepAStep) {
    struct Case {
        const char* Name;
        std::function<void()> Press, Release;
    };
    const Case cases[] = {
        {"key", [] { zefotest::PushKeyDown(SDLK_x, 'x'); },
         [] { zefotest::PushKeyUp(SDLK_x); }},
        {"button",
         [] {
             zefotest::PushMouseMotion(150, 100);
             zefotest::PushMouseButton(SDL_BUTTON_LEFT, true, 150, 100);
         },
         [] { zefotest::PushMouseButton(SDL_BUTTON_LEFT, false, 150, 100); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        InputTimes d;
        StartOfTick();
        const size_t mark = Time.Clock.Sleeps.size();
        const int32_t down = TickOf(Time.Clock.Ms + 500);
        // Held for 47 ticks, then let go and Enter.
        Time.Clock.InputAt(Time.Clock.Ms + 500, [&] {
            c.Press();
            Time.Clock.InputAt(Time.Clock.Ms + 470, [&] {
                c.Release();
                zefotest::PushKeyPress(SDLK_RETURN);
            });
        });
        EXPECT_EQ(d.Run(), cmOK);
        // The first repeat after more than 25 ticks, then one after more than 5 each.
        EXPECT_EQ(d.Steps,
                  (std::vector<int32_t>{down, down + 26, down + 32, down + 38, down + 44}));
        EXPECT_EQ(d.Entered, down + 47);
        EXPECT_EQ(SleptSince(mark), (std::vector<uint32_t>{500, 260, 60, 60, 60, 30}));
    }
}

TEST_F(DialogsOnTheConnection, InputAlreadyTakenOffTheConnectionIsNotSleptOver) {
    // A key that reaches SDL's queue after the turn's read (as Xlib takes events off the
    // connection while a picture is presented) no longer shows on the descriptor.
    struct LateKey : InputTimes {
        void Idle() override {
            InputTimes::Idle();
            if (Pushed) return;
            Pushed = true;
            zefotest::PushKeyPress(SDLK_RETURN);
        }
        bool Pushed = false;
    } d;
    const size_t mark = Time.Clock.Sleeps.size();
    const int32_t start = GetTicks();
    EXPECT_EQ(d.Run(), cmOK);
    EXPECT_EQ(d.Entered, start);
    EXPECT_EQ(SleptSince(mark), std::vector<uint32_t>{});
}

TEST_F(Dialogs, EscOperatesTheCloseBoxWhichShowsPressedFirst) {
    auto* d = new TDialog(Rect(100, 50, 200, 150), 0);
    d->Insert(new TPushButton(Rect(110, 100, 180, 120), "~G~o", HotKeyFromTitle, 77, 0));
    d->SetCurrent(d->Last); // Esc works from anywhere in the dialog
    const TGraphRect box = d->CloseBox->Bounds;
    uint8_t pressedCorner = 0;
    int32_t pressedAt = -1;
    Script.Esc().Call([&] {
        // Presented at once while the box is held down: sunken, so its top-left is dark.
        pressedCorner = Pixel(box.X1, box.Y1);
        pressedAt = GetTicks();
    });
    const int32_t end = [&] {
        EXPECT_EQ(d->Run(), cmClose);
        return GetTicks();
    }();
    EXPECT_EQ(pressedCorner, SchemeColor(clrShadow));
    EXPECT_GE(end - pressedAt, 20);
    EXPECT_EQ(d->CloseBox->State & sfFocused, sfFocused);
    EXPECT_FALSE(d->CloseBox->State & sfPressed);
    EXPECT_EQ(Pixel(box.X1, box.Y1), SchemeColor(clrLight));
    delete d;
}

TEST_F(Dialogs, PostedOkEndsTheDialogAfterThatTurnsIdle) {
    std::vector<std::string> log;
    auto* d = new TDialog(Rect(100, 50, 200, 150), 0);
    auto* r = new Recorder(Rect(110, 100, 120, 110), &log, "r");
    d->Insert(r);
    int idlesAtPost = -1;
    Script.Hold(3).Call([&] {
        idlesAtPost = r->Idles;
        TEvent ok;
        ok.What = evCommand;
        ok.Command = cmOK;
        PostEvent(ok);
    });
    EXPECT_EQ(d->Run(), cmOK);
    // Turns without input still idle; the ending turn idles once more.
    EXPECT_GT(idlesAtPost, 1);
    EXPECT_EQ(r->Idles, idlesAtPost + 1);
    // Run starts from EndState 0 even though the last run left it set.
    Script.Hold(1).PostCommand(cmClose);
    EXPECT_EQ(d->Run(), cmClose);
    delete d;
}

TEST_F(Dialogs, TabAndShiftTabMoveTheFocusAndWrap) {
    auto* d = new TDialog(Rect(20, 20, 300, 180), 0);
    auto* b1 = new TPushButton(Rect(30, 40, 100, 60), "Uno", 0, 100, 0);
    auto* b2 = new TPushButton(Rect(30, 70, 100, 90), "Due", 0, 101, 0);
    d->Insert(b1);
    d->Insert(b2);
    std::vector<TView*> seen;
    auto note = [&] { seen.push_back(d->Current); };
    Script.Tab().Hold(1).Call(note).Tab().Hold(1).Call(note).Tab().Hold(1).Call(note);
    Script.ShiftTab().Hold(1).Call(note).ShiftTab().Hold(1).Call(note).PostCommand(cmClose);
    d->Run();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0], b1);
    EXPECT_EQ(seen[1], b2);
    EXPECT_EQ(seen[2], d->CloseBox); // wrapped to the first selectable child
    EXPECT_EQ(seen[3], b2);
    EXPECT_EQ(seen[4], b1);
    // The focus frame follows on the screen.
    EXPECT_EQ(Pixel(29, 39), SchemeColor(clrFocus));
    EXPECT_EQ(Pixel(29, 69), SchemeColor(clrFace));
    delete d;
}

TEST_F(Dialogs, TabWithoutAFocusedChildMovesNothingAndWithoutChildrenStaysAKey) {
    auto* d = new TDialog(Rect(20, 20, 300, 180), ofNoCloseBox);
    auto* b1 = new TPushButton(Rect(30, 40, 100, 60), "Uno", 0, 100, 0);
    d->Insert(b1);
    TEvent e;
    e.What = evCommand;
    e.Command = cmFocusNext;
    SoundOn = 1;
    Time.Clock.Sleeps.clear();
    d->HandleEvent(e);
    EXPECT_EQ(Time.Clock.Sleeps, std::vector<uint32_t>{5}); // it still beeps
    SoundOn = 0;
    EXPECT_EQ(e.What, evNothing);
    EXPECT_EQ(d->Current, nullptr);
    delete d;

    auto* empty = new TDialog(Rect(20, 20, 300, 180), ofNoCloseBox);
    e.What = evKeyDown;
    e.KeyCode = kbTab;
    empty->HandleEvent(e);
    EXPECT_EQ(e.What, evKeyDown);
    delete empty;
}

TEST_F(Dialogs, EnterAndSpaceActOnlyOnTheFocusedButtonHotKeysFromAnywhere) {
    auto* d = new CommandLog(Rect(20, 20, 300, 180), 0);
    auto* b1 = new TPushButton(Rect(30, 40, 100, 60), "~U~no", HotKeyFromTitle, 100, 0);
    auto* b2 = new TPushButton(Rect(30, 70, 100, 90), "~D~ue", HotKeyFromTitle, 101, 0);
    d->Insert(b1);
    d->Insert(b2);
    d->SetCurrent(b2);
    // Enter and Space run b2 only; d and Alt+U run b1 from the post-process phase.
    Script.Enter().Space().Char('u').Hold(1);
    Script.Call([&] { d->SetCurrent(b2); }).Alt('U', 0x16).Hold(1).PostCommand(cmOK);
    EXPECT_EQ(d->Run(), cmOK);
    EXPECT_EQ(d->Commands, (std::vector<uint16_t>{101, 101, 100, 100, cmOK}));
    EXPECT_EQ(d->Current, b1);
    delete d;
}

TEST_F(Dialogs, ADialogOverADialogDeactivatesItsOwnerAndRedrawsItAfterwards) {
    auto* owner = new TDialog(Rect(10, 10, 310, 190), 0);
    auto* button = new TPushButton(Rect(20, 150, 100, 170), "Owner", 0, 100, 0);
    owner->Insert(button);
    owner->DrawView();
    const uint16_t count = owner->Count;
    EXPECT_EQ(Pixel(11, 11), SchemeColor(clrLight));

    bool ownerInactive = false, buttonInactive = false, subActive = false;
    uint8_t ownerRim = 0, subRim = 0;
    TDialog* sub = new TDialog(Rect(100, 40, 220, 120), 0);
    Script.Call([&] {
        ownerInactive = !(owner->State & sfActive);
        buttonInactive = !(button->State & sfActive);
        subActive = (sub->State & sfActive) && owner->Last == sub;
        ownerRim = Pixel(11, 11);
        subRim = Pixel(101, 41);
    });
    Script.Esc();
    EXPECT_EQ(owner->ExecView(sub), cmClose);
    EXPECT_TRUE(ownerInactive);
    EXPECT_TRUE(buttonInactive);
    EXPECT_TRUE(subActive);
    EXPECT_EQ(ownerRim, SchemeColor(clrLightInactive));
    EXPECT_EQ(subRim, SchemeColor(clrLight));
    // Afterwards: the sub-dialog is gone and everything is active and drawn active again.
    EXPECT_EQ(owner->Count, count);
    EXPECT_EQ(owner->Last, button);
    EXPECT_TRUE(owner->State & sfActive);
    EXPECT_TRUE(button->State & sfActive);
    EXPECT_TRUE(owner->CloseBox->State & sfActive);
    EXPECT_EQ(Pixel(11, 11), SchemeColor(clrLight));
    EXPECT_EQ(Pixel(101, 41), SchemeColor(clrFace)); // the owner's face where sub was
    EXPECT_EQ(CursorShown, 1);                       // the owner's show count is left
    delete owner;
}

TEST_F(Dialogs, SavedBackgroundIsPutBackWhenTheDialogIsDestroyed) {
    FillPattern();
    auto* d = new TDialog(Rect(60, 40, 200, 120), ofSaveUnder);
    ASSERT_NE(d->SavedImage, nullptr);
    Script.Esc();
    d->Run();
    EXPECT_EQ(Pixel(61, 41), SchemeColor(clrLight)); // the dialog was drawn over the pattern
    delete d;
    bool same = true;
    for (int32_t y = 30; y <= 130 && same; ++y)
        for (int32_t x = 50; x <= 210 && same; ++x)
            same = Pixel(x, y) == PatternAt(x, y);
    EXPECT_TRUE(same);
}

TEST_F(Dialogs, FullScreenDialogPaintsTheDesktopAndStopsOthersSavingUnder) {
    auto* full = new TFullScreenDialog(ofSaveUnder);
    EXPECT_EQ(full->Kind, vkFullScreenDialog);
    EXPECT_EQ(full->Bounds.X1, 4);
    EXPECT_EQ(full->Bounds.Y2, 195);
    EXPECT_NE(full->SavedImage, nullptr); // no other full-screen dialog was open
    EXPECT_EQ(FullScreenOpen, 1);
    full->DrawView();
    EXPECT_EQ(Pixel(0, 0), SchemeColor(clrDesktop));
    EXPECT_EQ(Pixel(319, 199), SchemeColor(clrDesktop));
    EXPECT_EQ(Pixel(4, 4), SchemeColor(clrOutline));
    EXPECT_EQ(Pixel(5, 5), SchemeColor(clrLight));

    auto* inner = new TFullScreenDialog(0);
    auto* sub = new TDialog(Rect(60, 40, 200, 120), ofSaveUnder);
    EXPECT_EQ(sub->SavedImage, nullptr);
    delete sub;
    delete inner;
    EXPECT_EQ(FullScreenOpen, 1);
    delete full;
    EXPECT_EQ(FullScreenOpen, 0);
    EXPECT_EQ(Pixel(10, 10), 0); // the saved screen is back
}

TEST_F(Dialogs, NewItemBuildsALinkedListKeepingLongTitles) {
    const ShortString longTitle(std::string(255, 'x'));
    TItemRec* list =
        TDialog::NewItem("~A~lfa", HotKeyFromTitle, TDialog::NewItem(longTitle, 'B', nullptr));
    ASSERT_NE(list->Next, nullptr);
    EXPECT_EQ(list->Title, ShortString("~A~lfa"));
    EXPECT_EQ(list->HotKey, HotKeyFromTitle);
    EXPECT_EQ(list->Next->Title.Length(), 255u);
    EXPECT_EQ(list->Next->Next, nullptr);
    delete list->Next;
    delete list;
}
