// The event manager through the real road: SDL events are pushed into SDL's queue, the SDL
// layer's pump turns them into key codes and mouse state, and NextEvent reads the stream.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/libapp.h"
#include "platform/libevent.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"
#include "support/screen_fixture.h"

namespace {

using namespace zefotest;

class EventTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The event manager's state as at load.
        CursorShown = 0;
        ShowCount = 0;
        HotX = HotY = 0;
        CursorMoved = 0;
        LeftPressTime = RightPressTime = LeftRepeatTime = RightRepeatTime = 0;
        LeftRepeatArmed = RightRepeatArmed = 0;
        VideoMode = 2;
        ResetTimer();
        SetTicks(1000); // well past the press times at load, so a first press is no double
        InitEvents();
        ASSERT_EQ(Next().What, evNothing);
        Screen->Update();
    }
    void TearDown() override {
        DoneEvents();
        ScreenFixture::TearDown();
    }
    static TEvent Next() {
        TEvent e;
        NextEvent(e);
        return e;
    }
    static TEvent Command(uint16_t command, void* info = nullptr) {
        TEvent e;
        e.What = evCommand;
        e.Command = command;
        e.InfoPtr = info;
        return e;
    }
};

TEST_F(EventTest, AKeyComesBeforeAMouseMoveThatIsReportedLater) {
    PushMouseMotion(50, 60);
    PushKeyPress(SDLK_a, 'a');
    TEvent e = Next();
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 'a');
    e = Next();
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(e.Buttons, 0);
    EXPECT_EQ(e.X, 50);
    EXPECT_EQ(e.Y, 60);
    EXPECT_EQ(Next().What, evNothing); // nothing changed since
}

TEST_F(EventTest, KeysTypedAheadOfTheFirstAreLost) {
    PushKeyPress(SDLK_a, 'a');
    PushKeyPress(SDLK_b, 'b');
    PushKeyPress(SDLK_c, 'c');
    TEvent e = Next();
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 'a');
    EXPECT_EQ(Next().What, evNothing);
    // A key typed afterwards comes through.
    PushKeyPress(SDLK_RETURN, 13);
    e = Next();
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 13);
}

TEST_F(EventTest, PostedEventsComeFirstAndNothingReadMeanwhileIsLost) {
    int sender = 0;
    PostEvent(Command(100, &sender));
    PostEvent(Command(101));
    PushKeyPress(SDLK_x, 'x');
    TEvent e = Next(); // reads the key and queues it behind the two commands
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Command, 100);
    EXPECT_EQ(e.InfoPtr, &sender);
    PushMouseMotion(10, 20);
    e = Next(); // reads the mouse move and queues it behind the key
    EXPECT_EQ(e.What, evCommand);
    EXPECT_EQ(e.Command, 101);
    EXPECT_EQ(e.InfoPtr, nullptr);
    e = Next();
    EXPECT_EQ(e.What, evKeyDown);
    EXPECT_EQ(e.KeyCode, 'x');
    e = Next();
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(e.X, 10);
    EXPECT_EQ(e.Y, 20);
    EXPECT_EQ(Next().What, evNothing);
}

// A held key comes as its press and then as the typematic step's repeats, each marked so. A
// repeat read while posted events wait comes after them, and stays the held key's until then:
// a dialog that ends meanwhile sets it aside with its key (and a screen opening after it gets
// nothing).
TEST_F(EventTest, AHeldKeysRepeatsAreMarkedAndOneWaitingBehindACommandIsSetAsideWithItsKey) {
    for (const bool setAside : {false, true}) {
        SCOPED_TRACE(setAside ? "set aside" : "kept");
        PushKeyDown(SDLK_RETURN, 13);
        TEvent e = Next();
        EXPECT_EQ(e.What, evKeyDown);
        EXPECT_EQ(e.KeyCode, 13);
        EXPECT_EQ(e.Repeat, 0);
        Time.Clock.Advance(26);
        e = Next();
        EXPECT_EQ(e.What, evKeyDown);
        EXPECT_EQ(e.KeyCode, 13);
        EXPECT_EQ(e.Repeat, 1);
        Time.Clock.Advance(6);
        PostEvent(Command(100));
        e = Next(); // reads the repeat, which waits behind the command
        EXPECT_EQ(e.What, evCommand);
        EXPECT_EQ(e.Command, 100);
        if (setAside) SetHeldKeyAside();
        e = Next();
        EXPECT_EQ(e.What, setAside ? evNothing : evKeyDown);
        EXPECT_EQ(e.Repeat, setAside ? 0 : 1);
        PushKeyUp(SDLK_RETURN);
        EXPECT_EQ(Next().What, evNothing);
        EXPECT_EQ(KeyHeldAside, 0);
    }
}

TEST_F(EventTest, ASecondPressWithinTheDoubleClickTimeIsADoubleClick) {
    struct Case {
        uint8_t Button;
        int32_t Gap; // ticks between the two presses
        bool Double;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 20, true},
        {SDL_BUTTON_LEFT, 30, false},
        {SDL_BUTTON_RIGHT, 20, true},
        {SDL_BUTTON_RIGHT, 30, false},
    };
    int32_t start = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Button == SDL_BUTTON_LEFT ? "left" : "right") + ", gap " +
                     std::to_string(c.Gap));
        const bool left = c.Button == SDL_BUTTON_LEFT;
        const uint16_t down = left ? mbLeftDown : mbRightDown;
        const uint16_t press = left ? mbLeftPress : mbRightPress;
        const uint16_t release = left ? mbLeftRelease : mbRightRelease;
        const uint16_t dbl = left ? mbLeftDouble : mbRightDouble;
        start += 1000;
        SetTicks(start);
        PushMouseButton(c.Button, true);
        TEvent e = Next();
        EXPECT_EQ(e.What, evMouse);
        EXPECT_EQ(e.Buttons, down | press);
        PushMouseButton(c.Button, false);
        EXPECT_EQ(Next().Buttons, release);
        SetTicks(start + c.Gap);
        PushMouseButton(c.Button, true);
        EXPECT_EQ(Next().Buttons, down | press | (c.Double ? dbl : 0));
        PushMouseButton(c.Button, false);
        EXPECT_EQ(Next().Buttons, release);
    }
}

TEST_F(EventTest, PressAndReleaseBetweenTwoReadsAreBothSeenWhereTheyHappened) {
    // A click with no delay, then the pointer moving on, all before one read: the press and
    // the release come one per read at the click's place, then the move.
    PushMouseMotion(40, 50);
    PushMouseButton(SDL_BUTTON_LEFT, true, 40, 50);
    PushMouseButton(SDL_BUTTON_LEFT, false, 40, 50);
    PushMouseMotion(90, 95);
    TEvent e = Next();
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(e.Buttons, mbLeftDown | mbLeftPress);
    EXPECT_EQ(e.X, 40);
    EXPECT_EQ(e.Y, 50);
    e = Next();
    EXPECT_EQ(e.Buttons, mbLeftRelease);
    EXPECT_EQ(e.X, 40);
    e = Next();
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(e.Buttons, 0);
    EXPECT_EQ(e.X, 90);
    EXPECT_EQ(e.Y, 95);
    // A quick double click: two presses, two releases, the second press a double.
    for (int i = 0; i < 2; ++i) {
        PushMouseButton(SDL_BUTTON_RIGHT, true);
        PushMouseButton(SDL_BUTTON_RIGHT, false);
    }
    EXPECT_EQ(Next().Buttons, mbRightDown | mbRightPress);
    EXPECT_EQ(Next().Buttons, mbRightRelease);
    EXPECT_EQ(Next().Buttons, mbRightDown | mbRightPress | mbRightDouble);
    EXPECT_EQ(Next().Buttons, mbRightRelease);
    EXPECT_EQ(Next().What, evNothing);
}

TEST_F(EventTest, AHeldButtonGivesAnEventOnEveryPollAndRepeatSteps) {
    SetTicks(1000);
    PushMouseButton(SDL_BUTTON_LEFT, true, 0, 0);
    EXPECT_EQ(Next().Buttons, mbLeftDown | mbLeftPress);
    std::vector<int> repeats; // ticks after the press
    for (int t = 1; t <= 100; ++t) {
        SetTicks(1000 + t);
        const TEvent e = Next();
        ASSERT_EQ(e.What, evMouse) << "tick " << t;
        EXPECT_EQ(e.Buttons & ~mbLeftRepeat, mbLeftDown) << "tick " << t;
        if (e.Buttons & mbLeftRepeat) repeats.push_back(t);
    }
    // The first step after more than 25 ticks, then one after every more than 5.
    EXPECT_EQ(repeats, (std::vector<int>{26, 32, 38, 44, 50, 56, 62, 68, 74, 80, 86, 92, 98}));
    PushMouseButton(SDL_BUTTON_LEFT, false);
    EXPECT_EQ(Next().Buttons, mbLeftRelease);
    EXPECT_EQ(Next().What, evNothing);
}

TEST_F(EventTest, OnlyAButtonHeldStillBringsNothingNew) {
    EXPECT_TRUE(IsIdleEvent(Next()));
    PushMouseButton(SDL_BUTTON_LEFT, true, 0, 0);
    TEvent e = Next();
    EXPECT_EQ(e.Buttons, mbLeftDown | mbLeftPress);
    EXPECT_FALSE(IsIdleEvent(e));
    e = Next();
    EXPECT_EQ(e.Buttons, mbLeftDown);
    EXPECT_TRUE(IsIdleEvent(e));
    // Held while moving: news.
    PushMouseMotion(10, 10);
    e = Next();
    EXPECT_EQ(e.Buttons, mbLeftDown);
    EXPECT_FALSE(IsIdleEvent(e));
    // Held still while a command waits: the command comes, and the held state is not queued
    // behind it, since the next poll says it again.
    PostEvent(Command(100));
    EXPECT_TRUE(EventsWaiting());
    e = Next();
    EXPECT_EQ(e.What, evCommand);
    EXPECT_FALSE(EventsWaiting());
    EXPECT_FALSE(IsIdleEvent(e));
    // A press or release read while a command waits still goes behind it.
    PushMouseButton(SDL_BUTTON_LEFT, false, 10, 10);
    PostEvent(Command(101));
    EXPECT_EQ(Next().Command, 101);
    EXPECT_EQ(Next().Buttons, mbLeftRelease);
    EXPECT_FALSE(EventsWaiting());
}

TEST_F(EventTest, ThePointerStaysInsideTheMouseWindow) {
    PushMouseMotion(400, 300);
    const TEvent e = Next();
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(e.X, 319);
    EXPECT_EQ(e.Y, 199);
}

TEST_F(EventTest, ThePointerIsVisibleWhileShowsOutnumberHides) {
    struct Case {
        const char* Calls; // S = ShowMouse, H = HideMouse, from the start (hidden)
        bool Visible;
    };
    const Case cases[] = {
        {"", false},   {"S", true},   {"SS", true},    {"SSH", true},   {"SSHH", false},
        {"HS", false}, {"HSS", true}, {"SHSH", false}, {"HHSSS", true}, {"SSSHHH", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Calls);
        CursorShown = 0;
        ShowCount = 0;
        Screen->SetDirtyCount(1);
        for (const char* p = c.Calls; *p; ++p)
            (*p == 'S') ? ShowMouse() : HideMouse();
        EXPECT_EQ(CursorShown != 0, c.Visible);
        // The screen keeps a second dirty rectangle for the pointer while it is visible.
        EXPECT_EQ(Screen->GetDirtyCount(), c.Visible ? 2 : 1);
    }
}

TEST_F(EventTest, DoneEventsDropsPostedEventsAndThePointer) {
    PostEvent(Command(100));
    DoneEvents();
    EXPECT_EQ(Cursor, nullptr);
    InitEvents();
    EXPECT_NE(Cursor, nullptr);
    EXPECT_EQ(Next().What, evNothing);
}

// The pointer in the scaled window, where what was presented can be read back.
class PointerTest : public EventTest {
protected:
    void ConfigureVideo() override {
        Native320 = 0;
        Stretch = 0;
        VideoFlags = 0; // a 640 by 400 window
    }
    void SetUp() override {
        EventTest::SetUp();
        FillPattern();
        Screen->RefreshRect(0, 0, MaxX, MaxY);
    }
    // The presented colour of picture pixel (X, Y).
    static uint8_t Shown(int32_t x, int32_t y) { return WindowPixel(2 * x, 2 * y); }
    // Expects the arrow presented with its top-left at picture (X, Y), its transparent
    // pixels showing the picture.
    static void ExpectArrowShownAt(int32_t x, int32_t y) {
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t k = 0; k < 8; ++k) {
                const uint8_t a = SmallArrow.At(k, r);
                EXPECT_EQ(Shown(x + k, y + r), a == 1 ? PatternAt(x + k, y + r) : a)
                    << "arrow pixel " << k << "," << r;
            }
    }
    static void ExpectPictureShownAt(int32_t x, int32_t y) {
        for (int32_t r = 0; r < 8; ++r)
            for (int32_t k = 0; k < 8; ++k)
                EXPECT_EQ(Shown(x + k, y + r), PatternAt(x + k, y + r)) << k << "," << r;
    }
};

TEST_F(PointerTest, HiddenPointerPresentsJustThePicture) {
    PushMouseMotion(200, 100);
    Next();
    Screen->Bar(100, 50, 103, 53, 7);
    UpdateScreen();
    EXPECT_FALSE(Screen->IsDirty());
    EXPECT_EQ(Shown(100, 50), 7);
    EXPECT_EQ(Shown(104, 51), PatternAt(104, 51)); // where the arrow would reach
    EXPECT_EQ(Shown(105, 54), PatternAt(105, 54));
}

TEST_F(PointerTest, PointerIsDrawnOnlyIntoThePresentationAndTakenOutAfter) {
    Screen->SetTransparent(13);
    ShowMouse();
    PushMouseMotion(200, 100); // window pixels: picture (100, 50)
    TEvent e = Next();
    EXPECT_EQ(e.What, evMouse);
    EXPECT_EQ(e.X, 100);
    EXPECT_EQ(e.Y, 50);

    UpdateScreen();
    ExpectArrowShownAt(100, 50);
    EXPECT_EQ(PatternDamage(), 0); // the picture itself never holds the pointer
    EXPECT_EQ(Screen->GetTransparent(), 13);
    // Taking the pointer out leaves nothing marked: its box waits for the next change.
    EXPECT_FALSE(Screen->IsDirty());

    // Moving: the old place shows the picture again, the new one the arrow.
    PushMouseMotion(300, 160);
    Next();
    UpdateScreen();
    ExpectPictureShownAt(100, 50);
    ExpectArrowShownAt(150, 80);
    EXPECT_EQ(PatternDamage(), 0);

    // Hiding folds the pointer's rectangle into the scene's, so the arrow is wiped.
    HideMouse();
    UpdateScreen();
    ExpectPictureShownAt(150, 80);
    EXPECT_FALSE(Screen->IsDirty());
}

TEST_F(PointerTest, NothingIsPresentedWhenNothingChanged) {
    PushMouseMotion(200, 100);
    Next();
    Next(); // a poll without a move
    ShowMouse();
    // Changed in the picture without being marked: only a presentation would show it.
    *Screen->PixelAddress(100, 50) = 7;
    UpdateScreen();
    EXPECT_EQ(Shown(100, 50), PatternAt(100, 50));
    // A marked change presents the picture with the pointer over it.
    Screen->PutPixel(120, 60, 7);
    UpdateScreen();
    EXPECT_EQ(Shown(120, 60), 7);
    EXPECT_EQ(Shown(101, 51), 255); // the arrow's body
}

TEST_F(PointerTest, AnIdleTurnPresentsNothingNotEvenThePointersBox) {
    ShowMouse();
    PushMouseMotion(200, 100);
    Next();
    UpdateScreen();
    ExpectArrowShownAt(100, 50);
    // Changed without being marked where the arrow is transparent: a presentation of the
    // pointer's box would show it.
    *Screen->PixelAddress(100, 57) = 7;
    for (int turn = 0; turn < 3; ++turn) {
        EXPECT_EQ(Next().What, evNothing);
        UpdateScreen();
    }
    EXPECT_EQ(Shown(100, 57), PatternAt(100, 57));
    ExpectArrowShownAt(100, 50);
    // Hiding the pointer still wipes it from the window.
    HideMouse();
    UpdateScreen();
    EXPECT_EQ(Shown(101, 51), PatternAt(101, 51));
    EXPECT_EQ(Shown(100, 57), 7);
}

TEST_F(PointerTest, TheHotSpotSitsOnThePointerPosition) {
    TImageBuffer cross(3, 3, 1);
    cross.At(1, 1) = 250;
    SetMouseShape(&cross, 1, 1);
    ShowMouse();
    PushMouseMotion(200, 100);
    Next();
    UpdateScreen();
    EXPECT_EQ(Shown(100, 50), 250);
    EXPECT_EQ(Shown(99, 49), PatternAt(99, 49));
    int32_t x = 0, y = 0;
    Cursor->GetPos(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 50);
    HideMouse();
    SetMouseShape(&SmallArrow, 0, 0);
}

} // namespace
