// The event manager: one stream of key, mouse and posted command events, read without waiting,
// and the mouse pointer, which is drawn over the picture only while it is presented.
#pragma once

#include <cstdint>

#include "platform/libactor.h"
#include "platform/libgraph.h"

// Event classes (What).
constexpr uint16_t evNothing = 0;
constexpr uint16_t evMouse = 1;
constexpr uint16_t evKeyDown = 2;
constexpr uint16_t evCommand = 3;
constexpr uint16_t evSay = 4; // the demonstration's speak request

// Mouse flags (Buttons), in any combination.
constexpr uint16_t mbLeftDown = 0x0001;
constexpr uint16_t mbRightDown = 0x0002;
constexpr uint16_t mbLeftPress = 0x0004;
constexpr uint16_t mbRightPress = 0x0008;
constexpr uint16_t mbLeftRelease = 0x0010;
constexpr uint16_t mbRightRelease = 0x0020;
constexpr uint16_t mbLeftRepeat = 0x0040;
constexpr uint16_t mbRightRepeat = 0x0080;
constexpr uint16_t mbLeftDouble = 0x0100;
constexpr uint16_t mbRightDouble = 0x0200;

// Timing in ticks: a press within DoubleClickTime of the previous one is a double click; a held
// button repeats after more than RepeatDelay, then every more than RepeatRate.
constexpr uint16_t DoubleClickTime = 25;
constexpr uint16_t RepeatDelay = 25;
constexpr uint16_t RepeatRate = 5;

struct TEvent {
    uint16_t What = evNothing;
    // One field under three names: mouse flags, key code or command.
    union {
        uint16_t Buttons = 0;
        uint16_t KeyCode;
        uint16_t Command;
    };
    uint16_t X = 0, Y = 0;   // mouse events: picture coordinates of the pointer
    void* InfoPtr = nullptr; // command events: the sending view, or nullptr
    // Key events: 1 when the key is held and this is the typematic step's repeat, not a press.
    // The games act once per press; lists, sliders and fields repeat.
    uint8_t Repeat = 0;
};

// Event manager state.
extern TClipActor* Cursor; // the pointer sprite; exists between InitEvents and DoneEvents
extern uint8_t CursorShown;
extern uint16_t ShowCount;
extern int32_t HotX, HotY;
extern uint8_t CursorMoved;
extern uint16_t LastMouseX, LastMouseY;
extern uint8_t PrevLeft, PrevRight;
extern int32_t LeftPressTime, RightPressTime, LeftRepeatTime, RightRepeatTime;
extern uint8_t LeftRepeatArmed, RightRepeatArmed;

// The pointer images: an 8 by 8 arrow (video mode 2) and a 16 by 16 arrow (video mode 4),
// colour 0 outline, 255 body, 1 transparent; hot spot (0, 0).
extern const TImageBuffer SmallArrow;
extern const TImageBuffer LargeArrow;

void InitEvents();
void DoneEvents();
void ClearEvent(TEvent& e);
// The next event: a posted one first, else one key (the rest of the type-ahead is dropped),
// else a mouse event; What is evNothing when there is none. Never waits. A key or mouse event
// read while posted events wait goes behind them, unless it says only that a button is still
// held where it was (the next poll says that again, and queued it would only come late) or it
// is a held key's repeat: the repeat goes back to the key queue, where it stays the held key's,
// so a dialog that ends with it waiting sets it aside with its key instead of leaving it to the
// screen that comes next.
void NextEvent(TEvent& e);
void GetKeyEvent(TEvent& e);
void GetMouseEvent(TEvent& e);
void PostEvent(const TEvent& e);
// True when E brings nothing new: no event, or a mouse event that says only that a button is
// still held where it was. A loop whose turn read such an event, and after which no posted event
// waits, may sleep as an idle one; the repeat steps still come on time, since they are counted
// in ticks.
bool IsIdleEvent(const TEvent& e);
bool EventsWaiting();
// Asks the next idle wait to end by tick T at the latest: a view whose picture or state changes
// with time (a blink, a time-out) asks on each idle turn, in its Idle.
void WakeBy(int32_t t);
// The idle turn of a loop that reads events: presents what the turn drew since its
// presentation, then sleeps until input arrives or the next timer is due (a held key's or
// button's next repeat, the earliest tick asked for with WakeBy since the last wait); not at all
// while posted events wait. Where the window's input has no descriptor, it sleeps to the next
// tick (libsdl), and the next turn presents.
void WaitForEvent();
void ShowMouse();
void HideMouse();
// The pointer image (not owned; it must outlive its use) and its hot spot.
void SetMouseShape(const TImageBuffer* img, int32_t hotX, int32_t hotY);
// Presents the picture with the pointer drawn over it (into dirty rectangle 2) and takes the
// pointer out again afterwards. Only a marked change or a moved pointer is presented: taking
// the pointer out leaves its box to the next presentation that has something to show.
void UpdateScreen();
