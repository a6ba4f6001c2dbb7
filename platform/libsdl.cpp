// The SDL layer: start and stop, config.ini, the window's caption and icon, and the event
// pump with PC-BIOS key codes, typematic repeat, shift state and the raw mouse.
#include "platform/libsdl.h"

#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/libutils.h"
#include "platform/keyb_it.h"
#include "platform/libfile_sdl.h"
#include "platform/libgraph.h"
#include "platform/libtimer.h"

uint8_t PlatformStarted = 0;
uint8_t AudioOpen = 0;
uint16_t KbFlags = 0;
uint16_t RepeatKey = 0;
uint8_t RepeatFirst = 0;
int32_t RepeatTime = 0;
uint16_t KeyHeldAside = 0;
uint16_t RawMouseX = 0, RawMouseY = 0;
uint8_t RawMouseLeft = 0, RawMouseRight = 0;

int32_t MouseX = 0, MouseY = 0;
uint8_t MouseLeft = 0, MouseRight = 0;

namespace {

ExitProc OldPlatformExit = nullptr;
TEventHook EventHook = nullptr;
TQuitHook QuitHook = nullptr;
// A key code waiting to be read; Repeat when the typematic step put it there (a held key's
// repeat, not a press).
struct TQueuedKey {
    uint16_t Code;
    bool Repeat;
};
std::deque<TQueuedKey> KeyQueue;
// The SDL symbol of the key whose code RepeatKey holds.
uint16_t RepeatSym = 0;

// Button changes the pump has seen and no mouse read has taken yet, oldest first, each with
// the pointer position of its moment. A press and its release that arrive between two reads
// (a click with no delay, as touch screens and switch interfaces send it) are both seen, one
// per read; presses that follow each other unread are seen together.
struct TButtonChange {
    uint8_t Left, Right;
    uint16_t X, Y;
};
std::deque<TButtonChange> ButtonChanges;

void NoteButtonEvent(const SDL_MouseButtonEvent& b) {
    const TButtonChange last = ButtonChanges.empty()
                                   ? TButtonChange{RawMouseLeft, RawMouseRight, RawMouseX, RawMouseY}
                                   : ButtonChanges.back();
    TButtonChange next = last;
    if (b.type == SDL_MOUSEBUTTONDOWN) {
        if (b.button == SDL_BUTTON_LEFT) next.Left = 1;
        else if (b.button == SDL_BUTTON_RIGHT) next.Right = 1;
    } else {
        next.Left = next.Right = 0; // any button going up clears both
    }
    if (next.Left == last.Left && next.Right == last.Right) return;
    next.X = RawMouseX;
    next.Y = RawMouseY;
    const bool lastHeld = last.Left || last.Right, nextHeld = next.Left || next.Right;
    if (!ButtonChanges.empty() && lastHeld && nextHeld) ButtonChanges.back() = next;
    else ButtonChanges.push_back(next);
}

bool MouseWindowSet = false;
int32_t MouseWinX1 = 0, MouseWinY1 = 0, MouseWinX2 = 0, MouseWinY2 = 0;

bool IniKeyOn(const char* key, const char* def) {
    ShortString value;
    GetIniString("config.ini", "GLOBAL", key, def, value);
    return value == ShortString("1");
}

void PlatformExitHandler() { PlatformDone(); }

bool EnvironmentNames(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Says in one line that no display can be used, and why, and ends with the video-mode code.
[[noreturn]] void NoDisplay(const std::string& why) {
    std::fprintf(stderr, "zefowin: no display found (%s), exit code %u (%s)\n", why.c_str(),
                 static_cast<unsigned>(VideoModeFailed), ExitCodeMeaning(VideoModeFailed));
    ExitProgram(VideoModeFailed);
}

// SDL_Init with the X driver when DISPLAY is set and SDL_VIDEODRIVER names none: left to itself,
// SDL falls back to another driver when the X server does not answer (the picture as text in
// the terminal). A display that cannot be opened then ends the start, naming it. The program's
// own connection to the display is held from before SDL's start until the window is open
// (HoldDisplay), so that an X server that resets when its last client leaves does not reset
// under SDL's start.
int StartSdl(Uint32 flags) {
    if (EnvironmentNames("SDL_VIDEODRIVER")) return SDL_Init(flags);
    const std::string display = std::string("the X display ") + std::getenv("DISPLAY");
    std::string why;
    if (!HoldDisplay(why)) NoDisplay(display + " cannot be opened: " + why);
    // Before SDL's start too: SDL's own handler passes a lost connection on to the one before it.
    CatchDisplayLoss();
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const int result = SDL_Init(flags);
    unsetenv("SDL_VIDEODRIVER");
    CatchDisplayLoss();
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        why = display + " cannot be opened: " + SDL_GetError();
        SDL_Quit();
        LetDisplayGo();
        NoDisplay(why);
    }
    return result;
}

} // namespace

void PlatformInit() {
    if (PlatformStarted) return;
    // Without a display SDL falls back to drawing the picture as text in the terminal, where
    // nobody can play. A driver named in SDL_VIDEODRIVER is used as asked.
    if (!EnvironmentNames("DISPLAY") && !EnvironmentNames("SDL_VIDEODRIVER"))
        NoDisplay("DISPLAY is not set; SDL_VIDEODRIVER may name a video driver");
    Uint32 flags = SDL_INIT_VIDEO;
    if (IniKeyOn("FULLSCREEN", "1")) VideoFlags |= SDL_FULLSCREEN;
    else VideoFlags &= ~static_cast<uint32_t>(SDL_FULLSCREEN);
    if (IniKeyOn("AUDIO", "1")) {
        flags |= SDL_INIT_AUDIO;
        AudioOpen = 1;
    }
    if (IniKeyOn("JOYSTICK", "1")) flags |= SDL_INIT_JOYSTICK;
    if (IniKeyOn("STRETCH", "0")) Stretch = 1;
    if (IniKeyOn("NATIVE", "1")) Native320 = 1;

    if (StartSdl(flags) >= 0) {
        OldPlatformExit = SetExitProc(PlatformExitHandler);
        KeyQueue.clear();
        ButtonChanges.clear();
        KeyHeldAside = 0;
        PlatformStarted = 1;
        FindInputDescriptor();
        TurnOffFakeKeyReleases();
    }
    SDL_EnableUNICODE(1);
    SDL_ShowCursor(0);
    if (AudioOpen) {
        if (Mix_OpenAudio(11025, AUDIO_U8, 1, 512) == 0) {
            Mix_VolumeMusic(25);
        } else {
            AudioOpen = 0;
            // Without a word the player would only wonder why the game is silent.
            std::fprintf(stderr, "zefowin: sound is off: no sound device could be opened (%s)\n",
                         SDL_GetError());
        }
    } else {
        std::fprintf(stderr, "zefowin: sound is off: switched off in config.ini (AUDIO)\n");
    }
}

void PlatformDone() {
    if (!PlatformStarted) return;
    if (AudioOpen) Mix_CloseAudio();
    AudioOpen = 0; // the mixer is closed: nothing may play through it any more
    SDL_EnableUNICODE(0);
    SetExitProc(OldPlatformExit);
    OldPlatformExit = nullptr;
    FreeKeyQueue();
    ButtonChanges.clear();
    KeyHeldAside = 0;
    SDL_Quit();
    LetDisplayGo();
    InputDescriptor = -1;
    PlatformStarted = 0;
}

namespace {

void QueueKey(uint16_t code, bool repeat) {
    if (code == 0) return;
    RepeatKey = code;
    RepeatTime = GetTicks();
    KeyQueue.push_back({code, repeat});
}

} // namespace

void PushKey(uint16_t code) { QueueKey(code, false); }

void UnreadKey(uint16_t code, bool repeat) {
    if (code != 0) KeyQueue.push_front({code, repeat});
}

size_t KeyQueueLength() { return KeyQueue.size(); }

bool InputWaiting() { return !KeyQueue.empty() || !ButtonChanges.empty(); }

bool UpdateShiftState(uint16_t sym, uint16_t mod, uint8_t down) {
    if (sym < 300 || sym > 313) {
        if (sym == SDLK_INSERT && down == 1) KbFlags ^= kbInsert;
        return false;
    }
    KbFlags = static_cast<uint16_t>((KbFlags & ~(kbNumLock | kbCapsLock)) |
                                    ((mod & KMOD_NUM) ? kbNumLock : 0) |
                                    ((mod & KMOD_CAPS) ? kbCapsLock : 0));
    uint16_t bits = 0;
    switch (sym) {
    case SDLK_RSHIFT: bits = kbRightShift; break;
    case SDLK_LSHIFT: bits = kbLeftShift; break;
    case SDLK_RCTRL: bits = kbCtrl; break;
    case SDLK_LCTRL: bits = kbCtrl | kbLeftCtrl; break;
    case SDLK_LALT: bits = kbAlt | kbLeftAlt; break;
    case SDLK_MODE: bits = kbAlt; break;
    default: break;
    }
    if (down) KbFlags |= bits;
    else KbFlags &= static_cast<uint16_t>(~bits);
    return true;
}

uint16_t TranslateKey(const SDL_keysym& keysym) {
    // X supplies a character for control keys too (127 for Delete, 8, 9, 13 and 27 for
    // Backspace, Tab, Enter and Esc): those are no characters, the key table decides them.
    const uint16_t unicode =
        (keysym.unicode < 32 || keysym.unicode == 127) ? 0 : keysym.unicode;
    const uint16_t sym = static_cast<uint16_t>(keysym.sym);
    uint16_t ch = unicode != 0 ? unicode : sym;
    if (ch >= 'a' && ch <= 'z') {
        // Alt+letter in BIOS form: the letter's PC scan code in the high byte. SDL's own
        // scan code is the X server's key code on Linux, so the letter's is taken instead.
        if (KbFlags & kbAlt) return static_cast<uint16_t>(AltLetterScan[ch - 'a'] * 256);
        if (KbFlags & kbCtrl) return static_cast<uint16_t>(ch - 0x60);
        bool shift = (KbFlags & (kbRightShift | kbLeftShift)) != 0;
        bool caps = (KbFlags & kbCapsLock) != 0;
        if (shift != caps) return static_cast<uint16_t>(ch - 0x20);
        return ch;
    }
    const TKeyRow* row = FindKeyRow(sym);
    // With Alt held X still gives the key's character ('2' for Alt+2); a key of the table
    // takes its Alt column instead, as Alt+letter takes the letter's scan code.
    if (unicode != 0 && !(row && (KbFlags & kbAlt))) return unicode;
    if (!row) return sym;
    bool keypad = sym >= 256 && sym <= 266;
    bool numLock = (KbFlags & kbNumLock) != 0;
    if ((KbFlags & (kbAlt | kbLeftAlt)) == kbAlt) return row->AltGr;
    if (KbFlags & kbAlt) return row->Alt;
    if (KbFlags & kbCtrl) return row->Ctrl;
    if (KbFlags & (kbRightShift | kbLeftShift)) return (keypad && numLock) ? row->Normal : row->Shift;
    return (keypad && numLock) ? row->Shift : row->Normal;
}

namespace {

// Every event pending in SDL's queue, without the typematic step.
void PumpPendingEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (EventHook) EventHook(event);
        switch (event.type) {
        case SDL_ACTIVEEVENT:
            if ((event.active.state & SDL_APPINPUTFOCUS) && event.active.gain && Screen) {
                Screen->RefreshPalette();
                Screen->RefreshRect(0, 0, MaxX, MaxY);
            }
            break;
        case SDL_KEYDOWN: {
            const auto sym = static_cast<uint16_t>(event.key.keysym.sym);
            if (!UpdateShiftState(sym, static_cast<uint16_t>(event.key.keysym.mod), 1)) {
                if (sym == KeyHeldAside) KeyHeldAside = 0;
                const uint16_t code = TranslateKey(event.key.keysym);
                PushKey(code);
                RepeatFirst = 1;
                if (code != 0) RepeatSym = sym;
            }
            break;
        }
        case SDL_KEYUP: {
            const auto sym = static_cast<uint16_t>(event.key.keysym.sym);
            // A key set aside going up is nobody's: a key pressed since goes on repeating.
            if (sym != 0 && sym == KeyHeldAside) KeyHeldAside = 0;
            else RepeatKey = 0;
            UpdateShiftState(sym, static_cast<uint16_t>(event.key.keysym.mod), 0);
            break;
        }
        case SDL_MOUSEMOTION: {
            // The scaled modes report window pixels; the program works in picture pixels.
            int32_t x = event.motion.x, y = event.motion.y;
            if (Screen) Screen->WindowToPicture(x, y);
            RawMouseX = static_cast<uint16_t>(x);
            RawMouseY = static_cast<uint16_t>(y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: NoteButtonEvent(event.button); break;
        case SDL_QUIT: {
            // The window was closed: the application saves what it must, then the program
            // ends with code 0. The hook runs once, even if saving reads events again.
            const TQuitHook hook = QuitHook;
            QuitHook = nullptr;
            if (hook) hook();
            ExitProgram(0);
        }
        default: break;
        }
    }
}

} // namespace

void PumpEvents() {
    PumpPendingEvents();
    // The typematic step comes after the pending events: a key that went up while the
    // program was busy does not repeat.
    if (RepeatKey != 0 && TickReached(KeyRepeatDue())) {
        QueueKey(RepeatKey, true);
        RepeatFirst = 0;
    }
}

void SetHeldKeyAside() {
    PumpPendingEvents();
    if (RepeatKey == 0) return;
    const uint16_t code = RepeatKey;
    KeyQueue.erase(std::remove_if(KeyQueue.begin(), KeyQueue.end(),
                                  [code](const TQueuedKey& k) { return k.Code == code; }),
                   KeyQueue.end());
    KeyHeldAside = RepeatSym;
    RepeatKey = 0;
}

int32_t KeyRepeatDue() {
    return RepeatTime + (RepeatFirst ? KeyRepeatFirst : KeyRepeatNext) + 1;
}

uint16_t ReadKeyNoWait() {
    bool repeat = false;
    return ReadKeyNoWait(repeat);
}

uint16_t ReadKeyNoWait(bool& repeat) {
    PumpEvents();
    repeat = false;
    if (KeyQueue.empty()) return 0;
    const TQueuedKey key = KeyQueue.front();
    KeyQueue.pop_front();
    repeat = key.Repeat;
    return key.Code;
}

TEventHook SetEventHook(TEventHook hook) {
    TEventHook old = EventHook;
    EventHook = hook;
    return old;
}

TQuitHook SetQuitHook(TQuitHook hook) {
    TQuitHook old = QuitHook;
    QuitHook = hook;
    return old;
}

void GetRawMouse(int32_t& x, int32_t& y, uint8_t& left, uint8_t& right) {
    PumpEvents();
    x = RawMouseX;
    y = RawMouseY;
    if (!ButtonChanges.empty()) {
        // The oldest change not yet read, where it happened.
        const TButtonChange c = ButtonChanges.front();
        ButtonChanges.pop_front();
        RawMouseLeft = c.Left;
        RawMouseRight = c.Right;
        x = c.X;
        y = c.Y;
    }
    left = RawMouseLeft;
    right = RawMouseRight;
}

void FreeKeyQueue() { KeyQueue.clear(); }

bool AudioAvailable() { return AudioOpen != 0; }

void SetMouseWindow(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2) {
    MouseWinX1 = x1;
    MouseWinY1 = y1;
    MouseWinX2 = x2;
    MouseWinY2 = y2;
    MouseWindowSet = true;
}

void UpdateMouse() {
    GetRawMouse(MouseX, MouseY, MouseLeft, MouseRight);
    if (!MouseWindowSet) return;
    if (MouseX < MouseWinX1) MouseX = MouseWinX1;
    else if (MouseX > MouseWinX2) MouseX = MouseWinX2;
    if (MouseY < MouseWinY1) MouseY = MouseWinY1;
    else if (MouseY > MouseWinY2) MouseY = MouseWinY2;
}

uint16_t ReadKey() { return ReadKeyNoWait(); }

uint16_t ReadKey(bool& repeat) { return ReadKeyNoWait(repeat); }

void FlushKeys() {
    while (ReadKey() != 0) {
    }
}

bool GetAltChar(uint16_t key, char& ch) {
    ch = 0;
    if ((key & 0xFF) != 0) return false;
    uint8_t s = static_cast<uint8_t>(key >> 8);
    if (s >= 0x78 && s <= 0x80) {
        ch = static_cast<char>(0x31 + s - 0x78);
        return true;
    }
    if (s == 0x81) {
        ch = '0';
        return true;
    }
    for (int i = 0; i < 26; ++i) {
        if (AltLetterScan[i] == s) {
            ch = static_cast<char>(0x40 + i + 1);
            return true;
        }
    }
    return false;
}

void SetCaptionAndIcon(const ShortString& title, const ShortString& iconTitle,
                       const ShortString& iconFile) {
    SDL_WM_SetCaption(title.CStr(), iconTitle.CStr());
    // An icon that cannot be used is a broken installation, told as the other pictures of the
    // player's folder are: the program ends naming the file with the code of its open (2 when
    // it is missing, 21 when what stands there is no regular file) or, for one that is not a
    // usable bitmap, code 1 with its remedy.
    if (iconFile.Empty()) FatalErrorMsg("icon", FileMissing);
    FILE* file = OpenResolved(LowerStr(iconFile), "rb");
    if (!file) FatalProgramFileError(iconFile, OpenFailureCode());
    SDL_Surface* icon = nullptr;
    if (SDL_RWops* rw = FileRWops(file)) icon = SDL_LoadBMP_RW(rw, 1);
    if (!icon) FatalProgramFileError(iconFile, BadFileFormat);
    if (icon->w % 8 != 0 || !icon->format->palette || icon->format->BytesPerPixel != 1)
        FatalProgramFileError(iconFile, BadFileFormat);
    if (SDL_LockSurface(icon) != 0) FatalProgramFileError(iconFile, BadFileFormat);
    const auto* pixels = static_cast<const uint8_t*>(icon->pixels);
    uint8_t transparent = pixels[0];
    SDL_UnlockSurface(icon);
    SDL_SetColorKey(icon, SDL_SRCCOLORKEY, transparent);
    std::vector<uint8_t> mask(static_cast<size_t>(icon->w * icon->h / 8), 0);
    SDL_LockSurface(icon);
    pixels = static_cast<const uint8_t*>(icon->pixels);
    for (int y = 0; y < icon->h; ++y)
        for (int x = 0; x < icon->w; ++x) {
            int i = y * icon->w + x;
            if (pixels[y * icon->pitch + x] != transparent)
                mask[static_cast<size_t>(i / 8)] |= static_cast<uint8_t>(0x80 >> (i % 8));
        }
    SDL_UnlockSurface(icon);
    SDL_WM_SetIcon(icon, mask.data());
    // The window keeps its own copy of the icon.
    SDL_FreeSurface(icon);
}
