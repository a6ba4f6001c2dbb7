// The application object's start-up for tests, with a screen type of the test's own (one that
// hands each presentation to an input script) in video mode 2 and the native 320 by 200 mode.
// The application font is "bold" of the current folder when it exists, else the system font.
#pragma once

#include "base/liberror.h"
#include "platform/libapp.h"
#include "platform/libgraph.h"

namespace zefotest {

// The native 320 by 200 screen, which hands each presentation to a script first (the script's
// Turn feeds input and checks the picture on the program's own thread), and counts the dirty
// rectangles it presents.
template <class ScriptType> class ScreenWithScript : public TGraphScreen320 {
public:
    ScriptType* Script = nullptr;
    long Presented = 0;
    void Update() override {
        if (Script) Script->Turn();
        for (int i = 1; i <= DirtyCount; ++i)
            if (DirtyRects[i].X1 != EmptyRectMark) ++Presented;
        TGraphScreen320::Update();
    }
};

template <class ScreenType> class TestAppWith : public TAppBase {
public:
    TestAppWith() {
        InitErrors("ZEFO.STR");
        Start(2);
        AppStrings = MsgFile->OpenSection("APP");
    }
    ~TestAppWith() override {
        delete AppStrings;
        AppStrings = nullptr;
        Stop();
        delete ErrorMsgs;
        ErrorMsgs = nullptr;
        delete MsgFile;
        MsgFile = nullptr;
    }
    void InitVideo(uint8_t mode) override {
        VideoMode = mode;
        Native320 = 1;
        Stretch = 0;
        VideoFlags = 0;
        Screen = new ScreenType();
        Screen->ClearScreen(0);
        ScaleMode = 1;
        ScaleXNum = ScaleYNum = ScaleDen = 1;
        FrameStyleBit = 0;
        FrameStyleMask = 0;
        CurrentFont = SystemFont;
        Screen->SetDefaultPalette();
        if (Screen->LoadFont("bold", CurrentFont) != 0) CurrentFont = SystemFont;
        Screen->SetFont(CurrentFont);
    }
};

} // namespace zefotest
