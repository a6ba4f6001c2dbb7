// Test fixture of the guided demonstration: the game fixture with the demonstration switched
// on, the two introduction exercises, and guide messages 1 to 19 whose lines can be read back
// from the screen. Line K of message N is "Mnn-K" (five characters of the coded font); the
// messages have as many lines as the program's own texts: three, two or, in the small box, one.
#pragma once

#include <string>
#include <vector>

#include "game/libballoon.h"
#include "game/libexer.h"
#include "game/libgame.h"
#include "game/libguide.h"
#include "game/librange.h"
#include "game/zefoaudio.h"
#include "platform/libswitch.h"
#include "support/game_fixture.h"

namespace zefotest {

// Lines of guide messages 1 to 19.
inline int GuideLineCount(int n) {
    static const int counts[LastGuideMessage + 1] = {0, 3, 3, 2, 3, 2, 2, 1, 1, 1,
                                                     3, 1, 2, 2, 2, 1, 3, 3, 3, 3};
    return n >= 1 && n <= LastGuideMessage ? counts[n] : 0;
}

inline std::string GuideLine(int n, int k) {
    return std::string("M") + static_cast<char>('0' + n / 10 % 10) +
           static_cast<char>('0' + n % 10) + "-" + std::to_string(k);
}

// The game texts with the guide messages, and two odd ones: message 20 has no "-" among the
// twelve entries from 200 on, message 22 starts with "-".
inline std::string GuideMessages() {
    std::string s = GameMessages();
    for (int n = 1; n <= LastGuideMessage; ++n) {
        int k = 0;
        for (; k < GuideLineCount(n); ++k)
            s += std::to_string(10 * n + k) + ":" + GuideLine(n, k) + "\r\n";
        s += std::to_string(10 * n + k) + ":-\r\n";
    }
    for (int k = 0; k < 12; ++k)
        s += std::to_string(200 + k) + ":" + GuideLine(20, k) + "\r\n";
    s += "220:-\r\n";
    return s;
}

// Four items, each word different from every other.
inline const char* IntroBalloons() {
    return "luna\r\nmare\r\npane\r\nsole\r\n"
           "topo\r\nrana\r\nlupo\r\ngatto\r\n"
           "rosa\r\nmela\r\npera\r\ncasa\r\n"
           "nave\r\ntreno\r\nbici\r\nauto\r\n";
}
inline const char* IntroRange() {
    return "fico\r\nuva\r\nnoce\r\nkiwi\r\n"
           "cane\r\ngallo\r\npesce\r\ngatto\r\n"
           "palla\r\nbambola\r\ntrenino\r\naquilone\r\n"
           "sedia\r\ntavolo\r\nletto\r\ndivano\r\n";
}

// The guide message that the screen shows (0 when none can be read): the first line read
// where the layout puts it in the box that is the guide's target.
inline int ShownMessage() {
    auto parse = [](const std::string& s) {
        if (s.size() != 5 || s[0] != 'M' || s[3] != '-' || s[4] != '0') return 0;
        if (s[1] < '0' || s[1] > '9' || s[2] < '0' || s[2] > '9') return 0;
        return (s[1] - '0') * 10 + (s[2] - '0');
    };
    const uint8_t colour = static_cast<uint8_t>(GuideTextColour);
    if (Guide->Target.X2 == GuideRectSmall.X2) return parse(ReadCentredText(110, 15, 5, colour));
    // Wide box: a block of three lines starts at y 15, of two at y 19; the block is placed by
    // its five-character lines, 19 pixels left of the centre.
    for (int y : {15, 19}) {
        const int n = parse(ReadCodedText(140, y - 3, 5, colour));
        if (n) return n;
    }
    return parse(ReadCentredText(159, 30, 5, colour));
}

// The voice messages asked for so far, in order.
inline std::vector<int> Voices() {
    std::vector<int> v;
    for (const TAudioRequest& r : AudioRequests())
        if (r.Kind == arVoice) v.push_back(r.Number);
    return v;
}
inline int LastVoice() {
    const std::vector<int> v = Voices();
    return v.empty() ? 0 : v.back();
}

// The key of balloon Slot (1..4) in key set Set (1 F9 to F12, 2 F1 to F4).
inline SDLKey BalloonSym(int slot, int set = 1) {
    return static_cast<SDLKey>((set == 2 ? SDLK_F1 : SDLK_F9) + slot - 1);
}
inline bool DartReady() {
    return Dart && Dart->State == dsReady;
}

class GuideFixture : public GameFixture {
protected:
    void WriteFiles() override {
        GameFixture::WriteFiles();
        TempFolder::Write("zefo.str", GuideMessages());
        WriteExercise("INTRO1.WRD", IntroBalloons());
        WriteExercise("INTRO2.WRD", IntroRange());
    }
    void SetUp() override {
        GameFixture::SetUp();
        DemoMode = 1;
        Settings.BalloonWait = 1;
        Settings.WordTime = 5;
        Settings.WordPause = 1;
        Settings.ShotsChoice = 2;
    }
    // Ends the game through the quit question.
    void Quit() { Script.Esc().Wait(3).Enter(); }
    // A switch press that brings no key with it (the space bar's switch state alone, as a
    // joystick button or a serial switch would give it): held for one frame, then let go.
    void SwitchPress() {
        Script.Call([] { SpaceHeld = 1; }).Wait(1).Call([] { SpaceHeld = 0; });
    }
    void UseSwitch() {
        Settings.InputMode = 2;
        Settings.SwitchDriver = ShortString("SKEY.DRV");
        Settings.SwitchParams = ShortString("");
        Settings.ScanTime = 5;
    }
};

} // namespace zefotest
