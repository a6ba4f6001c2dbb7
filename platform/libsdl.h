// The SDL layer: start and stop, the event pump with keyboard emulation in PC-BIOS key codes,
// typematic repeat, shift state and the raw mouse, whole key holds from the X server, and the
// idle wait on the X connection.
#pragma once

#include <SDL.h>
#include <cstdint>
#include <optional>
#include <string>

#include "base/libstr.h"

// Shift-state bits of KbFlags.
constexpr uint16_t kbRightShift = 0x0001;
constexpr uint16_t kbLeftShift = 0x0002;
constexpr uint16_t kbCtrl = 0x0004;
constexpr uint16_t kbAlt = 0x0008;
constexpr uint16_t kbNumLock = 0x0020;
constexpr uint16_t kbCapsLock = 0x0040;
constexpr uint16_t kbInsert = 0x0080;
constexpr uint16_t kbLeftCtrl = 0x0100;
constexpr uint16_t kbLeftAlt = 0x0200;

extern uint8_t PlatformStarted;
extern uint8_t AudioOpen;
extern uint16_t KbFlags;
extern uint16_t RepeatKey;
extern uint8_t RepeatFirst;
extern int32_t RepeatTime;
// The typematic step: a held key repeats after more than KeyRepeatFirst ticks, then every more
// than KeyRepeatNext.
constexpr int32_t KeyRepeatFirst = 25, KeyRepeatNext = 5;
// The tick of the held key's next repeat (while RepeatKey is not 0).
int32_t KeyRepeatDue();
// The SDL symbol of a key set aside by SetHeldKeyAside and not yet let go; 0 when none.
extern uint16_t KeyHeldAside;
extern uint16_t RawMouseX, RawMouseY;
// The buttons as the last mouse read saw them; button changes the pump sees wait for the
// reads, one change per read, so no press or release between two reads is lost.
extern uint8_t RawMouseLeft, RawMouseRight;

using TEventHook = void (*)(const SDL_Event& event);
// Runs when the window is closed (an SDL quit event), before the program ends with code 0:
// the application saves there what the player would otherwise lose.
using TQuitHook = void (*)();

// Starts SDL (video, and the audio and joystick that config.ini asks for) and the pump. A display
// that cannot be opened ends the program with one line naming it and VideoModeFailed.
void PlatformInit();
void PlatformDone();
// A connection of the program's own to the X display, held over SDL's start (libsdl_x11.cpp).
// SDL's first look at the display opens a connection and closes it just before SDL opens its
// own; an X server that resets when its last client leaves (one started without -noreset, as on
// a computer that runs only the game) resets then, and SDL's open fails while it does. With this
// connection held the server never sees its last client leave. HoldDisplay opens it again when
// the server dropped it because it was resetting right then (a client that left just before);
// it returns false, with the reason in Why, when the display cannot be opened. LetDisplayGo
// closes it, once SDL's window is open (PlatformInit holds it, TAppBase::Start lets it go, and
// PlatformDone in any case); nothing when none is held.
bool HoldDisplay(std::string& why);
void LetDisplayGo();
// An X server that goes away while the program is connected (SDL's connection) ends the program
// with one line of its own on standard error, naming the display, and the code VideoModeFailed,
// instead of Xlib's lines and code 1 (libsdl_x11.cpp). Xlib keeps one such handler for every
// connection, and SDL's X11 driver puts its own in as it starts: called after SDL's start and
// after every video mode set.
void CatchDisplayLoss();
void PumpEvents();
uint16_t ReadKeyNoWait();
// The same, saying in Repeat whether the code came from the typematic step (a held key's repeat)
// rather than from a press.
uint16_t ReadKeyNoWait(bool& repeat);
TEventHook SetEventHook(TEventHook hook);
// Makes Hook the quit hook (nullptr: none); returns the one before.
TQuitHook SetQuitHook(TQuitHook hook);
void GetRawMouse(int32_t& x, int32_t& y, uint8_t& left, uint8_t& right);
void FreeKeyQueue();
bool AudioAvailable();
uint16_t TranslateKey(const SDL_keysym& keysym);
bool UpdateShiftState(uint16_t sym, uint16_t mod, uint8_t down);
void PushKey(uint16_t code);
// Puts a code just read back at the front of the key queue, to be read again first; Repeat as
// it was read. A key put back is still the held key's: SetHeldKeyAside drops it.
void UnreadKey(uint16_t code, bool repeat);
// Sets aside the key that is down now, one pressed for something that is over (a dialog that
// ended, a screen that came before the one opening): its repeat stops, its codes not yet read
// are dropped, and its release stops no other key's repeat. It acts again once it is let go and
// pressed again; a key pressed afterwards repeats as usual. The events pending in SDL's queue
// are taken in first, so a key let go meanwhile is not set aside.
void SetHeldKeyAside();
// Asks the X server to send no release of its own between the presses of a held key's
// autorepeat (libsdl_x11.cpp). Without it a held key reaches the program as presses and releases
// that it cannot tell from real ones whenever a pair comes apart (SDL drops a pair only when both
// are already queued), so a key held past the server's repeat delay acts twice. With it the
// server's repeated presses change no key's state and SDL drops them: a key held for any time is
// one press and one release, and only the program's own typematic step repeats it.
// Where SDL's video driver is not X11 (the dummy driver) or the server has no XKB, nothing is
// asked, and keys come as the server sends them.
void TurnOffFakeKeyReleases();
// Number of codes waiting in the key queue.
size_t KeyQueueLength();
// True when input the pump has taken in waits to be read: a key code, or a button change.
bool InputWaiting();

// The idle wait (libwait.cpp). InputDescriptor is the descriptor on which the window's input
// arrives, the X server's connection, found when SDL starts; -1 where there is none (SDL's
// dummy video driver). Tests point it at one of their own.
extern int InputDescriptor;
void FindInputDescriptor();
// The idle turn of a loop that reads input, in one sleep: until input arrives, a held key is
// due to repeat, or tick Due when one is given, and a second at most (SDL keeps the screen saver
// away from its event pump, which must run now and then). It never sleeps while input waits to
// be read, in SDL's queue too. Without a descriptor it sleeps to the next tick, as often as the
// loop turns.
void WaitForInput(std::optional<int32_t> due);

// Window caption, icon title and icon bitmap (a palettised BMP, width a multiple of 8).
void SetCaptionAndIcon(const ShortString& title, const ShortString& iconTitle,
                       const ShortString& iconFile);

// Mouse module.
extern int32_t MouseX, MouseY;
extern uint8_t MouseLeft, MouseRight;
inline bool MouseInstalled() { return true; }
void SetMouseWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2);
void UpdateMouse();
inline void SetMousePos(int32_t, int32_t) {}
inline void SetMouseRatio(int32_t, int32_t) {}

// Keyboard module.
uint16_t ReadKey();
uint16_t ReadKey(bool& repeat);
void FlushKeys();
bool GetAltChar(uint16_t key, char& ch);
