// The event manager: key, mouse and posted command events in one stream, and the mouse
// pointer drawn over the picture while it is presented.
#include "platform/libevent.h"

#include <deque>
#include <memory>
#include <optional>

#include "platform/libapp.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"

TClipActor* Cursor = nullptr;
uint8_t CursorShown = 0;
uint16_t ShowCount = 0;
int32_t HotX = 0, HotY = 0;
uint8_t CursorMoved = 0;
uint16_t LastMouseX = 0, LastMouseY = 0;
uint8_t PrevLeft = 0, PrevRight = 0;
int32_t LeftPressTime = 0, RightPressTime = 0, LeftRepeatTime = 0, RightRepeatTime = 0;
uint8_t LeftRepeatArmed = 0, RightRepeatArmed = 0;

namespace {

// Posted events, oldest first.
std::deque<TEvent> PendingEvents;

// The earliest tick asked for with WakeBy since the last idle wait.
std::optional<int32_t> WakeTick;

// The tick of a held button's next repeat step: more than RepeatDelay after its press and more
// than RepeatRate after its last step.
int32_t ButtonRepeatDue(int32_t pressTime, int32_t repeatTime) {
    return LaterTick(pressTime + RepeatDelay + 1, repeatTime + RepeatRate + 1);
}

// Brings Due forward to a held button's next repeat step, when it repeats.
void NoteButtonRepeat(std::optional<int32_t>& due, uint8_t held, uint8_t armed, int32_t pressTime,
                      int32_t repeatTime) {
    if (!held || !armed) return;
    const int32_t next = ButtonRepeatDue(pressTime, repeatTime);
    due = due ? EarlierTick(*due, next) : next;
}

// The pointer's box as last presented (its window pixels still show the pointer), which the next
// presentation that moves or hides the pointer must put back; PointerTrailSet when there is one.
TGraphRect PointerTrail;
bool PointerTrailSet = false;

// Moves the pointer's trail into the current dirty rectangle, to be presented with it.
void MarkPointerTrail() {
    if (!PointerTrailSet || !Screen) return;
    Screen->AddDirtyRect(PointerTrail.X1, PointerTrail.Y1, PointerTrail.X2, PointerTrail.Y2);
    PointerTrailSet = false;
}

// The largest pointer image the cursor sprite takes.
constexpr uint16_t CursorMaxSize = 32;

// The arrow, one text row per image row: 0 outline, W body, . transparent.
constexpr const char* ArrowRows[8] = {"000000..", "0WWWW0..", "0WWW0...", "0WWWW0..",
                                      "0W0WWW0.", "00.0WWW0", "....0W0.", ".....0.."};

TImageBuffer MakeArrow(int scale) {
    TImageBuffer img(static_cast<uint16_t>(8 * scale), static_cast<uint16_t>(8 * scale));
    for (int y = 0; y < img.Height; ++y)
        for (int x = 0; x < img.Width; ++x) {
            const char c = ArrowRows[y / scale][x / scale];
            img.At(x, y) = c == '0' ? 0 : (c == 'W' ? 255 : 1);
        }
    return img;
}

// One button of the mouse poll: the flags it adds, and its press and repeat bookkeeping.
uint16_t PollButton(uint8_t held, uint8_t prev, int32_t& pressTime, int32_t& repeatTime,
                    uint8_t& armed, uint16_t down, uint16_t press, uint16_t dbl, uint16_t repeat,
                    uint16_t release) {
    uint16_t f = 0;
    if (held) {
        f |= down;
        if (!prev) {
            f |= press;
            if (!TicksElapsed(pressTime, DoubleClickTime)) f |= dbl;
            pressTime = GetTicks();
            repeatTime = GetTicks();
            armed = 1;
        }
        if (armed && TickReached(ButtonRepeatDue(pressTime, repeatTime))) {
            f |= repeat;
            repeatTime = GetTicks();
        }
    } else if (prev) {
        f |= release;
        armed = 0;
    }
    return f;
}

// A mouse event that says only that a button is still held, with the pointer where it was.
bool IsHeldStill(const TEvent& e) {
    constexpr uint16_t held = mbLeftDown | mbRightDown;
    return e.What == evMouse && (e.Buttons & held) != 0 && (e.Buttons & ~held) == 0 && !CursorMoved;
}

} // namespace

const TImageBuffer SmallArrow = MakeArrow(1);
const TImageBuffer LargeArrow = MakeArrow(2);

void InitEvents() {
    MouseAvail = MouseInstalled() ? 1 : 0;
    PendingEvents.clear();
    WakeTick.reset();
    if (!MouseAvail) return;
    SetMouseWindow(0, 0, MaxX, MaxY);
    UpdateMouse();
    TGraphRect whole;
    SetGraphRect(whole, 0, 0, MaxX, MaxY);
    delete Cursor;
    Cursor = new TClipActor(MouseX, MouseY, CursorMaxSize, CursorMaxSize, whole);
    SetMouseShape(VideoMode == 4 ? &LargeArrow : &SmallArrow, 0, 0);
    LastMouseX = static_cast<uint16_t>(MouseX);
    LastMouseY = static_cast<uint16_t>(MouseY);
    PrevLeft = 0;
    PrevRight = 0;
    PointerTrailSet = false;
}

void DoneEvents() {
    PendingEvents.clear();
    PointerTrailSet = false;
    delete Cursor;
    Cursor = nullptr;
}

void ClearEvent(TEvent& e) {
    e = TEvent{};
}

void GetKeyEvent(TEvent& e) {
    bool repeat = false;
    const uint16_t k = ReadKey(repeat);
    if (k == 0) return;
    FlushKeys();
    e.What = evKeyDown;
    e.KeyCode = k;
    e.Repeat = repeat ? 1 : 0;
}

void GetMouseEvent(TEvent& e) {
    if (!MouseAvail) return;
    UpdateMouse();
    uint16_t f = PollButton(MouseLeft, PrevLeft, LeftPressTime, LeftRepeatTime, LeftRepeatArmed,
                            mbLeftDown, mbLeftPress, mbLeftDouble, mbLeftRepeat, mbLeftRelease);
    f |= PollButton(MouseRight, PrevRight, RightPressTime, RightRepeatTime, RightRepeatArmed,
                    mbRightDown, mbRightPress, mbRightDouble, mbRightRepeat, mbRightRelease);
    CursorMoved = (MouseX != LastMouseX || MouseY != LastMouseY) ? 1 : 0;
    if (!CursorMoved && f == 0) return;
    if (CursorMoved) {
        if (Cursor) Cursor->MoveTo(MouseX, MouseY);
        LastMouseX = static_cast<uint16_t>(MouseX);
        LastMouseY = static_cast<uint16_t>(MouseY);
    }
    e.What = evMouse;
    e.Buttons = f;
    e.X = static_cast<uint16_t>(MouseX);
    e.Y = static_cast<uint16_t>(MouseY);
    e.InfoPtr = nullptr;
    PrevLeft = MouseLeft;
    PrevRight = MouseRight;
}

void NextEvent(TEvent& e) {
    ClearEvent(e);
    GetKeyEvent(e);
    if (e.What == evNothing && MouseAvail) GetMouseEvent(e);
    if (PendingEvents.empty()) return;
    // Posted events come first, in the order posted; what was just read waits behind them. A
    // repeat waits in the key queue: posted, it would outlive a SetHeldKeyAside.
    if (e.What == evKeyDown && e.Repeat) UnreadKey(e.KeyCode, true);
    else if (e.What != evNothing && !IsHeldStill(e)) PostEvent(e);
    e = PendingEvents.front();
    PendingEvents.pop_front();
}

void PostEvent(const TEvent& e) {
    PendingEvents.push_back(e);
}

bool IsIdleEvent(const TEvent& e) {
    return e.What == evNothing || IsHeldStill(e);
}

bool EventsWaiting() {
    return !PendingEvents.empty();
}

void WakeBy(int32_t t) {
    WakeTick = WakeTick ? EarlierTick(*WakeTick, t) : t;
}

void WaitForEvent() {
    std::optional<int32_t> due = WakeTick;
    WakeTick.reset();
    if (EventsWaiting()) return;
    // What the turn drew after its presentation (a view's Idle may draw) is shown before a long
    // sleep; a sleep of one tick leaves it to the next turn.
    if (InputDescriptor >= 0 && Screen && Screen->IsDirty()) UpdateScreen();
    NoteButtonRepeat(due, PrevLeft, LeftRepeatArmed, LeftPressTime, LeftRepeatTime);
    NoteButtonRepeat(due, PrevRight, RightRepeatArmed, RightPressTime, RightRepeatTime);
    WaitForInput(due);
}

void ShowMouse() {
    if (CursorShown) {
        ++ShowCount;
    } else if (ShowCount == 0) {
        CursorShown = 1;
        if (Screen) Screen->SetDirtyCount(2);
    } else {
        --ShowCount;
    }
}

void HideMouse() {
    if (!CursorShown) {
        ++ShowCount;
    } else if (ShowCount == 0) {
        CursorShown = 0;
        if (Screen) {
            Screen->SetDirtyCount(1);
            MarkPointerTrail(); // the window still shows the pointer there
        }
    } else {
        --ShowCount;
    }
}

void SetMouseShape(const TImageBuffer* img, int32_t hotX, int32_t hotY) {
    if (!Cursor) return;
    Cursor->SetImage(img);
    UpdateMouse();
    Cursor->MoveTo(MouseX, MouseY);
    HotX = hotX;
    HotY = hotY;
}

void UpdateScreen() {
    if (!Screen) return;
    if (!MouseAvail || !CursorShown || !Cursor) {
        Screen->Update();
        return;
    }
    if (!Screen->IsDirty() && !CursorMoved) {
        Screen->Update(); // nothing is marked: nothing is presented
        return;
    }
    Screen->SetCurrentDirty(2);
    MarkPointerTrail();
    const uint16_t transparent = Screen->GetTransparent();
    Screen->SetTransparent(1);
    Cursor->MoveBy(-HotX, -HotY);
    Cursor->Show();
    Screen->Update();
    // Taking the pointer out marks its box again; that box is kept aside as the trail, so a
    // turn with nothing new presents nothing.
    Cursor->RestoreBackground();
    Cursor->MoveBy(HotX, HotY);
    TGraphRect& box = Screen->DirtyRects[2];
    if (box.X1 != EmptyRectMark) {
        PointerTrail = box;
        PointerTrailSet = true;
        box.X1 = EmptyRectMark;
    }
    Screen->SetCurrentDirty(1);
    Screen->SetTransparent(transparent);
}
