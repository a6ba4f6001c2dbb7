// The SDL layer: the key table, key translation, shift state, Alt characters, the pump's
// typematic repeat and mouse, closing the window, and config.ini.
#include <SDL.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "base/liberror.h"
#include "platform/keyb_it.h"
#include "platform/libgraph.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"
#include "support/temp_folder.h"
#include "support/virtual_clock.h"

namespace {

SDL_keysym Key(int sym, uint16_t unicode = 0, uint8_t scancode = 0) {
    SDL_keysym k{};
    k.sym = static_cast<SDLKey>(sym);
    k.unicode = unicode;
    k.scancode = scancode;
    return k;
}

void PushSdlKey(bool down, int sym, uint16_t unicode = 0, int mod = 0) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = static_cast<SDLKey>(sym);
    e.key.keysym.unicode = unicode;
    e.key.keysym.mod = static_cast<SDLMod>(mod);
    SDL_PushEvent(&e);
}

class SdlLayer : public ::testing::Test {
protected:
    zefotest::VirtualTime Time;
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0);
        ASSERT_NE(SDL_SetVideoMode(320, 200, 8, 0), nullptr);
        KbFlags = 0;
        RepeatKey = 0;
        KeyHeldAside = 0;
        FreeKeyQueue();
        ResetTimer();
    }
    void TearDown() override {
        FreeKeyQueue();
        KbFlags = 0;
        RepeatKey = 0;
        KeyHeldAside = 0;
        SDL_Quit();
    }
};

} // namespace

TEST(KeyTable, SixtySevenRowsAscending) {
    for (int i = 1; i < KeyTableSize; ++i) EXPECT_LT(KeyTable[i - 1].Sym, KeyTable[i].Sym) << i;
    EXPECT_EQ(KeyTable[KeyTableSize - 1].Sym, SDLK_PRINT);
    EXPECT_EQ(FindKeyRow(SDLK_F10)->Shift, 0x5D00);
    EXPECT_EQ(FindKeyRow(SDLK_F1)->Ctrl, 0x5E00);
    EXPECT_EQ(FindKeyRow(SDLK_a), nullptr);
}

TEST(TranslateKey, EveryKindOfRow) {
    struct Case {
        uint16_t flags;
        SDL_keysym key;
        uint16_t code;
        const char* what;
    } cases[] = {
        {0, Key(SDLK_a, 'a'), 'a', "plain letter"},
        {kbLeftShift, Key(SDLK_a, 'A'), 'A', "shifted letter through unicode"},
        {kbLeftShift, Key(SDLK_a), 'A', "shift without unicode"},
        {kbCapsLock, Key(SDLK_a), 'A', "caps lock"},
        {kbCapsLock | kbRightShift, Key(SDLK_a), 'a', "shift and caps lock"},
        {kbAlt | kbLeftAlt, Key(SDLK_a, 'a', 0x1E), 0x1E00, "alt letter"},
        {kbCtrl, Key(SDLK_z, 'z'), 0x1A, "ctrl letter"},
        {kbAlt | kbLeftAlt, Key(SDLK_1), 0x7800, "alt digit from the table"},
        {0, Key(SDLK_1, '1'), '1', "digit"},
        {0, Key(SDLK_WORLD_64, 0xE0), 0xE0, "accented letter as latin-1"},
        {0, Key(SDLK_WORLD_64), 0x85, "accented letter without unicode"},
        {kbAlt, Key(SDLK_WORLD_64), 0x0023, "altgr column"},
        {kbAlt | kbLeftAlt, Key(SDLK_PLUS), 0x1B00, "alt column"},
        {0, Key(SDLK_KP8), 0x4800, "keypad without num lock"},
        {kbNumLock, Key(SDLK_KP8), 0x0038, "keypad with num lock"},
        {kbNumLock | kbLeftShift, Key(SDLK_KP8), 0x4800, "num lock and shift"},
        {kbLeftShift, Key(SDLK_KP8), 0x0038, "shift without num lock"},
        {0, Key(SDLK_F10), 0x4400, "function key"},
        {kbLeftShift, Key(SDLK_TAB), 0x0F00, "shift tab"},
        {kbCtrl, Key(SDLK_RETURN), 0x000A, "ctrl enter"},
        {0, Key(SDLK_KP_EQUALS), 0, "no code for this key"},
        {0, Key(SDLK_SCROLLOCK), SDLK_SCROLLOCK, "not in the table"},
    };
    for (const auto& c : cases) {
        KbFlags = c.flags;
        EXPECT_EQ(TranslateKey(c.key), c.code) << c.what;
    }
    KbFlags = 0;
}

TEST_F(SdlLayer, ControlCharactersAndAltKeysAsXSendsThemGoByTheKeyTable) {
    // X fills the character of every key it can: 127 for Delete, 8, 9, 13 and 27 for
    // Backspace, Tab, Enter and Esc, and the digit itself with Alt held. Those characters must
    // not reach the program as typed text: the key table decides.
    struct Case {
        int modifier; // a modifier key held around the key, or 0
        int sym;
        uint16_t unicode;
        uint16_t code;
        const char* what;
    } cases[] = {
        {0, SDLK_DELETE, 127, 0x5300, "delete"},
        {SDLK_LSHIFT, SDLK_DELETE, 127, 0x5300, "shift delete"},
        {0, SDLK_KP_PERIOD, 127, 0x5300, "keypad delete without num lock"},
        {0, SDLK_BACKSPACE, 8, 0x0008, "backspace"},
        {0, SDLK_TAB, 9, 0x0009, "tab"},
        {SDLK_LSHIFT, SDLK_TAB, 9, 0x0F00, "shift tab"},
        {0, SDLK_RETURN, 13, 0x000D, "enter"},
        {0, SDLK_KP_ENTER, 13, 0x000D, "keypad enter"},
        {0, SDLK_ESCAPE, 27, 0x001B, "esc"},
        {SDLK_LCTRL, SDLK_a, 1, 0x0001, "ctrl letter"},
        {SDLK_LALT, SDLK_2, '2', 0x7900, "alt digit"},
        {SDLK_LALT, SDLK_0, '0', 0x8100, "alt zero"},
        {SDLK_LALT, SDLK_PLUS, '+', 0x1B00, "alt plus"},
        {SDLK_LALT, SDLK_WORLD_72, 0xE8, 0x1A00, "alt accented letter"},
        {SDLK_LALT, SDLK_n, 'n', 0x3100, "alt letter"},
        {SDLK_LALT, SDLK_F4, 0, 0x6B00, "alt function key"},
        {SDLK_MODE, SDLK_WORLD_72, '[', 0x005B, "altgr accented letter"},
        {0, SDLK_2, '2', '2', "digit"},
        {SDLK_LSHIFT, SDLK_2, '"', '"', "shifted digit"},
        {0, SDLK_WORLD_72, 0xE8, 0xE8, "accented letter"},
        {0, SDLK_SPACE, ' ', ' ', "blank"},
    };
    for (const auto& c : cases) {
        if (c.modifier) PushSdlKey(true, c.modifier);
        PushSdlKey(true, c.sym, c.unicode);
        PushSdlKey(false, c.sym);
        if (c.modifier) PushSdlKey(false, c.modifier);
        EXPECT_EQ(ReadKey(), c.code) << c.what;
        EXPECT_EQ(ReadKey(), 0) << c.what;
        EXPECT_EQ(KbFlags & ~(kbNumLock | kbCapsLock | kbInsert), 0) << c.what;
    }
}

TEST(ShiftState, KeysGoingUpClearWhatTheyDownSet) {
    KbFlags = 0;
    EXPECT_TRUE(UpdateShiftState(SDLK_LCTRL, 0, 1));
    EXPECT_EQ(KbFlags, kbCtrl | kbLeftCtrl);
    UpdateShiftState(SDLK_RCTRL, 0, 1);
    UpdateShiftState(SDLK_RCTRL, 0, 0); // clears 0x0004 although left Ctrl is still held
    EXPECT_EQ(KbFlags, kbLeftCtrl);
    UpdateShiftState(SDLK_LALT, KMOD_NUM | KMOD_CAPS, 1);
    EXPECT_EQ(KbFlags, kbLeftCtrl | kbAlt | kbLeftAlt | kbNumLock | kbCapsLock);
    UpdateShiftState(SDLK_MODE, 0, 0);
    EXPECT_EQ(KbFlags, kbLeftCtrl | kbLeftAlt);
    EXPECT_FALSE(UpdateShiftState(SDLK_INSERT, 0, 1));
    EXPECT_TRUE(KbFlags & kbInsert);
    EXPECT_TRUE(UpdateShiftState(SDLK_RALT, 0, 1));
    EXPECT_FALSE(UpdateShiftState(SDLK_a, 0, 1));
    KbFlags = 0;
}

TEST(AltChars, LettersAndDigits) {
    struct Case {
        uint16_t key;
        bool ok;
        char ch;
    } cases[] = {{0x1E00, true, 'A'}, {0x2C00, true, 'Z'}, {0x7800, true, '1'},
                 {0x8000, true, '9'}, {0x8100, true, '0'}, {0x0041, false, 0},
                 {0x3B00, false, 0}};
    for (const auto& c : cases) {
        char ch = 'x';
        EXPECT_EQ(GetAltChar(c.key, ch), c.ok) << std::hex << c.key;
        EXPECT_EQ(ch, c.ch);
    }
}

TEST_F(SdlLayer, ModifiersQueueNothingAndInsertQueuesItsCode) {
    PushSdlKey(true, SDLK_LSHIFT);
    PushSdlKey(false, SDLK_LSHIFT);
    PushSdlKey(true, SDLK_INSERT);
    EXPECT_EQ(ReadKey(), 0x5200);
    EXPECT_EQ(ReadKey(), 0);
    EXPECT_TRUE(KbFlags & kbInsert);
}

TEST_F(SdlLayer, TypematicRepeatAndStop) {
    PushSdlKey(true, SDLK_a, 'a');
    EXPECT_EQ(ReadKey(), 'a');
    SetTicks(GetTicks() + 25);
    EXPECT_EQ(ReadKey(), 0); // 25 ticks is not yet more than the delay
    SetTicks(GetTicks() + 1);
    EXPECT_EQ(ReadKey(), 'a');
    SetTicks(GetTicks() + 5);
    EXPECT_EQ(ReadKey(), 0);
    SetTicks(GetTicks() + 1);
    EXPECT_EQ(ReadKey(), 'a');
    // A long pause still gives one repeat per read.
    SetTicks(GetTicks() + 200);
    EXPECT_EQ(ReadKey(), 'a');
    EXPECT_EQ(ReadKey(), 0);
    // Any key going up, a modifier too, stops the repeat.
    PushSdlKey(false, SDLK_LSHIFT);
    ReadKey();
    SetTicks(GetTicks() + 100);
    EXPECT_EQ(ReadKey(), 0);
}

TEST_F(SdlLayer, AKeyReleasedWhileTheProgramWasBusyDoesNotRepeat) {
    // Return pressed and released at once, the release still waiting when the program next
    // reads the keys, after building a screen that took longer than the repeat delay.
    PushSdlKey(true, SDLK_RETURN, '\r');
    EXPECT_EQ(ReadKey(), '\r');
    PushSdlKey(false, SDLK_RETURN, '\r');
    SetTicks(GetTicks() + 40);
    EXPECT_EQ(ReadKey(), 0);
}

// A key still down from what came before (the press that closed a dialog) is set aside when
// the next one opens: no code of it is read, by repeat or by a press not yet read, and its
// release stops nothing, until it is let go and pressed again.
TEST_F(SdlLayer, AKeySetAsideActsAgainOnlyOncePressedAgain) {
    const struct {
        const char* What;
        bool ReadBefore; // the press was read before the key was set aside
        bool LetGoFirst; // its release came before it was set aside (pending in SDL's queue)
        std::vector<uint16_t> Read; // codes read over the next 100 ticks, one read a tick
    } cases[] = {
        {"held on after its press was read", true, false, {}},
        {"held on, its press not yet read", false, false, {}},
        {"let go before: not held, its press is type-ahead", false, true, {'a'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        PushSdlKey(true, SDLK_a, 'a');
        if (c.ReadBefore) {
            EXPECT_EQ(ReadKey(), 'a');
        } else {
            PumpEvents();
        }
        SetTicks(GetTicks() + 30); // a repeat is due, not yet queued
        if (c.LetGoFirst) PushSdlKey(false, SDLK_a);
        SetHeldKeyAside();
        std::vector<uint16_t> read;
        for (int t = 0; t < 100; ++t) {
            if (t == 60 && !c.LetGoFirst) PushSdlKey(false, SDLK_a);
            if (const uint16_t k = ReadKey()) read.push_back(k);
            SetTicks(GetTicks() + 1);
        }
        EXPECT_EQ(read, c.Read);
        // Pressed again, it acts and repeats as usual.
        PushSdlKey(true, SDLK_a, 'a');
        EXPECT_EQ(ReadKey(), 'a');
        SetTicks(GetTicks() + 26);
        EXPECT_EQ(ReadKey(), 'a');
        PushSdlKey(false, SDLK_a);
        EXPECT_EQ(ReadKey(), 0);
        EXPECT_EQ(KeyHeldAside, 0);
    }
}

// A key pressed after another was set aside repeats; the release of the one set aside does not
// stop it, while its own release does.
TEST_F(SdlLayer, TheReleaseOfAKeySetAsideStopsNoOtherKeysRepeat) {
    PushSdlKey(true, SDLK_SPACE, ' ');
    EXPECT_EQ(ReadKey(), ' ');
    SetHeldKeyAside();
    PushSdlKey(true, SDLK_DOWN);
    EXPECT_EQ(ReadKey(), 0x5000);
    PushSdlKey(false, SDLK_SPACE);
    std::vector<uint16_t> read;
    for (int t = 0; t < 40; ++t) {
        SetTicks(GetTicks() + 1);
        if (const uint16_t k = ReadKey()) read.push_back(k);
    }
    EXPECT_EQ(read, (std::vector<uint16_t>{0x5000, 0x5000, 0x5000}));
    PushSdlKey(false, SDLK_DOWN);
    SetTicks(GetTicks() + 100);
    EXPECT_EQ(ReadKey(), 0);
}

TEST_F(SdlLayer, MouseButtonsAndClampingWindow) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 500;
    e.motion.y = 20;
    SDL_PushEvent(&e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    e.button.button = SDL_BUTTON_RIGHT;
    SDL_PushEvent(&e);
    SetMouseWindow(0, 0, 319, 199);
    UpdateMouse();
    EXPECT_EQ(MouseX, 319);
    EXPECT_EQ(MouseY, 20);
    EXPECT_EQ(MouseLeft, 1);
    EXPECT_EQ(MouseRight, 1);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_MIDDLE;
    SDL_PushEvent(&e);
    UpdateMouse();
    EXPECT_EQ(MouseLeft, 1); // the middle button changes nothing...
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    UpdateMouse();
    EXPECT_EQ(MouseLeft, 0); // ...but its release clears both
    EXPECT_EQ(MouseRight, 0);
}

TEST_F(SdlLayer, ClosingTheWindowEndsTheProgramWithCodeZero) {
    auto closeWindow = [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        ReadKey();
        std::exit(3); // not reached
    };
    EXPECT_EXIT(closeWindow(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SdlLayer, ClosingTheWindowRunsTheQuitHookBeforeTheEnd) {
    // The hook saves what the player would lose, before the exit handlers shut down.
    static const auto save = [] { std::fprintf(stderr, "saved\n"); };
    static const auto chain = [] { std::fprintf(stderr, "chain\n"); };
    auto closeWindow = [] {
        SetExitProc(+chain);
        EXPECT_EQ(SetQuitHook(+save), nullptr);
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
        ReadKey();
        std::exit(3); // not reached
    };
    EXPECT_EXIT(closeWindow(), ::testing::ExitedWithCode(0), "^saved\nchain\n$");
    // A fatal error is no close: the hook does not run.
    static const auto mustNotRun = [] { std::_Exit(7); };
    auto fatal = [] {
        SetQuitHook(+mustNotRun);
        FatalError(1);
    };
    EXPECT_EXIT(fatal(), ::testing::ExitedWithCode(1), "fatal error");
}

TEST(PlatformStart, ConfigIniKeysAndDefaults) {
    TempFolder tmp;
    struct Case {
        const char* ini;
        bool fullscreen, audio, native, stretch;
    } cases[] = {
        {nullptr, true, true, true, false},
        {"[GLOBAL]\r\nFULLSCREEN=0\r\nAUDIO=0\r\nNATIVE=0\r\nSTRETCH=1\r\n", false, false, false,
         true},
        {"[GLOBAL]\r\nFULLSCREEN= 1\r\nAUDIO=1 \r\n", false, false, true, false},
    };
    for (const auto& c : cases) {
        if (c.ini) TempFolder::Write("config.ini", c.ini);
        VideoFlags = 0;
        Native320 = Stretch = AudioOpen = 0;
        PlatformInit();
        EXPECT_EQ((VideoFlags & SDL_FULLSCREEN) != 0, c.fullscreen);
        EXPECT_EQ(Native320 != 0, c.native);
        EXPECT_EQ(Stretch != 0, c.stretch);
        EXPECT_TRUE(PlatformStarted);
        // With the dummy driver the mixer opens whenever audio is asked for.
        EXPECT_EQ(AudioAvailable(), c.audio);
        PlatformDone();
        EXPECT_FALSE(PlatformStarted);
    }
    VideoFlags = 0;
    Native320 = Stretch = 0;
}

// Without a display, or with a DISPLAY that no X server answers, SDL would draw the picture as
// text in the terminal: the start says so in one line naming the display and ends with the
// video-mode code, unless SDL_VIDEODRIVER names a driver to use.
TEST(PlatformStart, WithoutADisplayEndsWithTheVideoModeCode) {
    TempFolder tmp;
    TempFolder::Write("config.ini", "[GLOBAL]\r\nFULLSCREEN=0\r\nAUDIO=0\r\n");
    // A display number that no server on this machine uses.
    int unused = 1999;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(unused))) ++unused;
    const std::string noServer = ":" + std::to_string(unused);
    const std::string noServerSaid = "^zefowin: no display found \\(the X display " + noServer +
                                     " cannot be opened: [^\n]*\\), exit code 258 \\(video "
                                     "mode failed\\)\n$";
    const struct {
        const char* Display; // nullptr: not set
        const char* Driver;  // SDL_VIDEODRIVER, nullptr: not set
        int Code;
        const char* Said;
    } cases[] = {
        {nullptr, nullptr, VideoModeFailed & 0xFF,
         "^zefowin: no display found [^\n]*exit code 258 \\(video mode failed\\)\n$"},
        {"", "", VideoModeFailed & 0xFF, "^zefowin: no display found [^\n]*\n$"},
        {nullptr, "dummy", 0, "sound is off"},
        {noServer.c_str(), nullptr, VideoModeFailed & 0xFF, noServerSaid.c_str()},
        {noServer.c_str(), "", VideoModeFailed & 0xFF, noServerSaid.c_str()},
        {noServer.c_str(), "dummy", 0, "sound is off"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Display ? c.Display : "unset") + " / " +
                     (c.Driver ? c.Driver : "unset"));
        auto start = [&c] {
            if (c.Display)
                setenv("DISPLAY", c.Display, 1);
            else
                unsetenv("DISPLAY");
            if (c.Driver)
                setenv("SDL_VIDEODRIVER", c.Driver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            PlatformInit();
            std::exit(PlatformStarted ? 0 : 5);
        };
        EXPECT_EXIT(start(), ::testing::ExitedWithCode(c.Code), c.Said);
    }
}

// A silent game says once, on standard error, that sound is off and why.
TEST(PlatformStart, SaysOnceWhySoundIsOff) {
    TempFolder tmp;
    struct Case {
        const char* audioDriver; // SDL_AUDIODRIVER for the start
        const char* ini;
        const char* expected; // the stderr line's reason, or "" for no line
    } cases[] = {
        {"dummy", "[GLOBAL]\r\nFULLSCREEN=0\r\n", ""},
        {"dummy", "[GLOBAL]\r\nFULLSCREEN=0\r\nAUDIO=0\r\n", "sound is off: switched off in config.ini (AUDIO)\n"},
        {"disk", "[GLOBAL]\r\nFULLSCREEN=0\r\n", "sound is off: no sound device could be opened ("},
    };
    for (const auto& c : cases) {
        TempFolder::Write("config.ini", c.ini);
        setenv("SDL_AUDIODRIVER", c.audioDriver, 1);
        // The disk driver fails to open where it may not write its file.
        setenv("SDL_DISKAUDIOFILE", "/nonexistent-folder/sound.raw", 1);
        ::testing::internal::CaptureStderr();
        PlatformInit();
        const std::string said = ::testing::internal::GetCapturedStderr();
        PlatformDone();
        if (*c.expected) {
            EXPECT_EQ(said.rfind(std::string("zefowin: ") + c.expected, 0), 0u) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("SDL_DISKAUDIOFILE");
}
