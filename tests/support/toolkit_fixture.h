// Test fixture of the interface toolkit: the platform started as the application object starts
// it (SDL layer, clock, 320 by 200 screen with an application font, event manager, message
// file with its "APP" section) in a temporary folder, and an input script that feeds SDL
// events to running modal loops one step at a time.
//
// Feeding: the modal loop presents the screen once per turn, before it reads an event. The
// test screen calls the script there, on the program's own thread; the script pushes its next
// step (SDL key or mouse events) only when everything pushed before has been read, so every
// step reaches the loop on a turn of its own, the way a person's input arrives, and nothing is
// lost to the type-ahead flush. A script that has run out while a loop still waits posts
// cmClose after a time-out and records it, so a test never hangs.
//
// Time: the fixture sets the virtual clock, which moves only when the program sleeps. A loop
// that waits for input sleeps on each turn with nothing new; one that keeps turning within a
// single tick never lets time pass, so the script ends it (and records it) rather than hang.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "base/liberror.h"
#include "platform/libapp.h"
#include "platform/libevent.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"
#include "support/temp_folder.h"
#include "support/test_app.h"
#include "support/virtual_clock.h"
#include "support/x_keys.h"
#include "toolkit/libdialog.h"
#include "toolkit/libviews.h"

namespace zefotest {

// Steps of input, fed to the running loop one per turn.
class InputScript {
public:
    // A key pressed and let go. Unicode as X reports it: without one given, the control
    // character X supplies with the key (127 for Delete), else 0.
    InputScript& Key(SDLKey sym, uint16_t unicode = 0, uint8_t scancode = 0) {
        if (unicode == 0) unicode = XCharOf(sym);
        Steps.push_back({Step::Sdl,
                         {KeyEvent(SDL_KEYDOWN, sym, unicode, scancode),
                          KeyEvent(SDL_KEYUP, sym, 0, scancode)}});
        return *this;
    }
    // A key pressed and held (until Up): it repeats while the loop reads keys.
    InputScript& Down(SDLKey sym, uint16_t unicode = 0) {
        if (unicode == 0) unicode = XCharOf(sym);
        Steps.push_back({Step::Sdl, {KeyEvent(SDL_KEYDOWN, sym, unicode, 0)}});
        return *this;
    }
    InputScript& Up(SDLKey sym) {
        Steps.push_back({Step::Sdl, {KeyEvent(SDL_KEYUP, sym, 0, 0)}});
        return *this;
    }
    // A character key: letters and digits, blank and the like.
    InputScript& Char(char c) {
        const auto u = static_cast<uint8_t>(c);
        SDLKey sym = static_cast<SDLKey>((u >= 'A' && u <= 'Z') ? u + 0x20 : u);
        return Key(sym, u);
    }
    InputScript& Text(const std::string& s) {
        for (char c : s)
            Char(c);
        return *this;
    }
    InputScript& Enter() { return Key(SDLK_RETURN, 13); }
    InputScript& Esc() { return Key(SDLK_ESCAPE, 27); }
    InputScript& Space() { return Key(SDLK_SPACE, 32); }
    InputScript& Tab() { return Key(SDLK_TAB, 9); }
    InputScript& ShiftTab() {
        Steps.push_back(
            {Step::Sdl,
             {KeyEvent(SDL_KEYDOWN, SDLK_LSHIFT, 0, 0), KeyEvent(SDL_KEYDOWN, SDLK_TAB, 0, 0),
              KeyEvent(SDL_KEYUP, SDLK_TAB, 0, 0), KeyEvent(SDL_KEYUP, SDLK_LSHIFT, 0, 0)}});
        return *this;
    }
    // Alt with a letter; Scancode is the letter's PC scan code.
    InputScript& Alt(char letter, uint8_t scancode) {
        const auto sym = static_cast<SDLKey>(letter | 0x20);
        Steps.push_back(
            {Step::Sdl,
             {KeyEvent(SDL_KEYDOWN, SDLK_LALT, 0, 0),
              KeyEvent(SDL_KEYDOWN, sym, static_cast<uint16_t>(letter | 0x20), scancode),
              KeyEvent(SDL_KEYUP, sym, 0, scancode), KeyEvent(SDL_KEYUP, SDLK_LALT, 0, 0)}});
        return *this;
    }
    // Ctrl with a key, the key's character as X gives it.
    InputScript& Ctrl(SDLKey sym) {
        Steps.push_back({Step::Sdl,
                         {KeyEvent(SDL_KEYDOWN, SDLK_LCTRL, 0, 0),
                          KeyEvent(SDL_KEYDOWN, sym, XCharOf(sym), 0),
                          KeyEvent(SDL_KEYUP, sym, 0, 0), KeyEvent(SDL_KEYUP, SDLK_LCTRL, 0, 0)}});
        return *this;
    }
    // Mouse steps in picture pixels.
    InputScript& Move(int x, int y) {
        Steps.push_back({Step::Sdl, {Motion(x, y)}});
        return *this;
    }
    InputScript& Press(int x, int y) {
        Steps.push_back({Step::Sdl, {Motion(x, y), Button(true, x, y)}});
        return *this;
    }
    InputScript& Release(int x, int y) {
        Steps.push_back({Step::Sdl, {Motion(x, y), Button(false, x, y)}});
        return *this;
    }
    InputScript& Click(int x, int y) { return Press(x, y).Release(x, y); }
    // A click with no delay (a touch screen, a switch interface): the press and the release
    // arrive together, before one read of the mouse.
    InputScript& QuickClick(int x, int y) {
        Steps.push_back({Step::Sdl, {Motion(x, y), Button(true, x, y), Button(false, x, y)}});
        return *this;
    }
    // Nothing new for more than N ticks (a held key or button stays held).
    InputScript& Hold(int32_t ticks) {
        Step s{Step::Hold, {}};
        s.Ticks = ticks;
        Steps.push_back(s);
        return *this;
    }
    // Runs test code on the loop's turn (for looking at the screen while a dialog runs).
    InputScript& Call(std::function<void()> f) {
        Step s{Step::Call, {}};
        s.Fn = std::move(f);
        Steps.push_back(s);
        return *this;
    }
    // Posts an event straight into the event queue (a command a program part would post).
    InputScript& Post(const TEvent& e) {
        Step s{Step::Post, {}};
        s.Posted = e;
        Steps.push_back(s);
        return *this;
    }
    InputScript& PostCommand(uint16_t command) {
        TEvent e;
        e.What = evCommand;
        e.Command = command;
        return Post(e);
    }

    bool Finished() const { return Steps.empty(); }
    bool TimedOut() const { return TimedOutFlag; }
    bool Spun() const { return SpunFlag; }
    void Clear() { Steps.clear(); }

    // Called once per presentation, on the program's thread.
    void Turn() {
        ++Turns;
        if (GetTicks() != TurnTick) {
            TurnTick = GetTicks();
            TurnsThisTick = 0;
        } else if (++TurnsThisTick == MaxTurnsPerTick) {
            // Far more turns than any script feeds in one tick: the loop never sleeps.
            SpunFlag = true;
            TurnsThisTick = 0;
            PostClose();
            return;
        }
        if (Steps.empty()) {
            if (IdleSince < 0) IdleSince = GetTicks();
            // A loop still waiting long after the script ran out: end it.
            if (TicksElapsed(IdleSince, TimeoutTicks)) {
                TimedOutFlag = true;
                IdleSince = GetTicks();
                PostClose();
            }
            return;
        }
        IdleSince = -1;
        // Everything pushed before must have been read first.
        SDL_Event peek[4];
        if (SDL_PeepEvents(peek, 4, SDL_PEEKEVENT, SDL_ALLEVENTS) > 0) return;
        if (KeyQueueLength() > 0) return;
        Step& s = Steps.front();
        switch (s.Kind) {
        case Step::Sdl:
            for (SDL_Event e : s.Events)
                SDL_PushEvent(&e);
            break;
        case Step::Hold:
            if (HoldStart < 0) HoldStart = GetTicks();
            if (!TicksElapsed(HoldStart, s.Ticks)) return;
            HoldStart = -1;
            break;
        case Step::Call:
            s.Fn();
            break;
        case Step::Post:
            PostEvent(s.Posted);
            break;
        }
        Steps.pop_front();
    }

    int32_t TimeoutTicks = 500;
    long MaxTurnsPerTick = 5000;
    long Turns = 0;

    // Pushes the left button's release at (X, Y) at once (from a Call step: it is read on the
    // same turn).
    static void PushReleaseNow(int x, int y) {
        SDL_Event m = Motion(x, y), b = Button(false, x, y);
        SDL_PushEvent(&m);
        SDL_PushEvent(&b);
    }

private:
    static void PostClose() {
        TEvent e;
        e.What = evCommand;
        e.Command = 4; // cmClose
        PostEvent(e);
    }
    struct Step {
        enum Type { Sdl, Hold, Call, Post };
        Step(Type kind, std::vector<SDL_Event> events) : Kind(kind), Events(std::move(events)) {}
        Type Kind;
        std::vector<SDL_Event> Events;
        int32_t Ticks = 0;
        std::function<void()> Fn;
        TEvent Posted;
    };
    static SDL_Event KeyEvent(Uint8 type, SDLKey sym, uint16_t unicode, uint8_t scancode) {
        SDL_Event e{};
        e.type = type;
        e.key.type = type;
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = scancode;
        e.key.keysym.unicode = unicode;
        return e;
    }
    static SDL_Event Motion(int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Uint16>(x);
        e.motion.y = static_cast<Uint16>(y);
        return e;
    }
    static SDL_Event Button(bool down, int x, int y) {
        SDL_Event e{};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.type = e.type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(x);
        e.button.y = static_cast<Uint16>(y);
        return e;
    }

    std::deque<Step> Steps;
    int32_t HoldStart = -1;
    int32_t IdleSince = -1;
    int32_t TurnTick = 0;
    long TurnsThisTick = 0;
    bool TimedOutFlag = false;
    bool SpunFlag = false;
};

using ScriptedScreen = ScreenWithScript<InputScript>;

// Notes the key events that no view consumed.
class KeyLog : public TDialog {
public:
    using TDialog::TDialog;
    void HandleEvent(TEvent& e) override {
        TDialog::HandleEvent(e);
        if (e.What == evKeyDown) Keys.push_back(e.KeyCode);
    }
    std::vector<uint16_t> Keys;
};

// The application object's start-up with the ScriptedScreen in video mode 2.
using TestApp = TestAppWith<ScriptedScreen>;

// Texts of the message file used by the toolkit's standard screens.
inline std::string ToolkitMessages() {
    return "[APP&]\r\n1:~O~K\r\n2:Vuoi uscire?\r\n3:~S~i\r\n4:~N~o\r\n5:~N~ome\r\n"
           "7:~R~iprova\r\n8:~A~nnulla\r\n9:Errore di scrittura\r\n11:File protetto\r\n"
           "12:File in uso\r\n200:Zefo di prova\r\n201:Zefo\r\n"
           "[ERRORS&]\r\n2:File mancante\r\n20:Cartella non scrivibile\r\n28:Disco pieno\r\n"
           "200:Link di un altro utente:\r\n"
           "[TOPTEN&]\r\n1:I migliori dieci\r\n2:Nome\r\n3:Punti\r\n4:Come ti chiami?\r\n"
           "5:Classifica non salvata\r\n6:Classifica non azzerata\r\n";
}

class ToolkitFixture : public ::testing::Test {
protected:
    VirtualTime Time;
    TempFolder Folder;
    TestApp* App = nullptr;
    InputScript Script;

    // The system font and the application font: 8 by 8 and 6 by 8 filled cells.
    virtual void WriteFiles() {
        TempFolder::Write("rom8.fon", TinyFixedFont());
        TempFolder::Write("bold.fon", TinyFixedFont(6, 8));
        TempFolder::Write("zefo.str", ToolkitMessages());
        TempFolder::Write("config.ini", "[GLOBAL]\r\nFULLSCREEN=0\r\nNATIVE=1\r\nAUDIO=0\r\n");
    }

    void SetUp() override {
        WriteFiles();
        FreeKeyQueue();
        RepeatKey = 0;
        KeyHeldAside = 0;
        RepeatFirst = 0;
        KbFlags = 0;
        RawMouseX = RawMouseY = 0;
        RawMouseLeft = RawMouseRight = 0;
        CursorShown = 0;
        ShowCount = 0;
        // A press left by an earlier test must not make the first press a double click.
        LeftPressTime = RightPressTime = -1000;
        PrevLeft = PrevRight = 0;
        DrawLock = 0;
        ScaleOn = false;
        FullScreenOpen = 0;
        SoundOn = 0;
        DrawColor = 15;
        TransparentColor = 0;
        App = new TestApp();
        static_cast<ScriptedScreen*>(Screen)->Script = &Script;
    }

    void TearDown() override {
        EXPECT_FALSE(Script.TimedOut()) << "a modal loop waited after its input ran out";
        EXPECT_FALSE(Script.Spun()) << "a modal loop kept turning without letting time pass";
        if (Screen) static_cast<ScriptedScreen*>(Screen)->Script = nullptr;
        delete App;
        App = nullptr;
        CursorShown = 0;
        ShowCount = 0;
        FrameStyleBit = 0;
        FrameStyleMask = 0;
    }

    static uint8_t Pixel(int32_t x, int32_t y) { return Screen->GetPixel(x, y); }
    static TGraphRect Rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return TGraphRect{x1, y1, x2, y2};
    }
    // Fills the picture with a pattern in which neighbouring pixels differ.
    static void FillPattern() {
        for (int32_t y = 0; y <= MaxY; ++y)
            for (int32_t x = 0; x <= MaxX; ++x)
                *Screen->PixelAddress(x, y) = PatternAt(x, y);
    }
    static uint8_t PatternAt(int32_t x, int32_t y) {
        return static_cast<uint8_t>(16 + (x * 7 + y * 13) % 200);
    }
    // True when every pixel of the rectangle has colour C.
    static bool AllOf(const TGraphRect& r, uint8_t c) {
        for (int32_t y = r.Y1; y <= r.Y2; ++y)
            for (int32_t x = r.X1; x <= r.X2; ++x)
                if (Pixel(x, y) != c) return false;
        return true;
    }
    static int CountOf(const TGraphRect& r, uint8_t c) {
        int n = 0;
        for (int32_t y = r.Y1; y <= r.Y2; ++y)
            for (int32_t x = r.X1; x <= r.X2; ++x)
                if (Pixel(x, y) == c) ++n;
        return n;
    }
};

} // namespace zefotest
