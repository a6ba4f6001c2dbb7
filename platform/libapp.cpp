// The application objects (TAppBase): the platform's start and stop in their fixed order,
// the video mode and the application font.
#include "platform/libapp.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/liberror.h"
#include "base/libfile.h"
#include "base/librandom.h"
#include "base/libutils.h"
#include "platform/libevent.h"
#include "platform/libsdl.h"
#include "platform/libtimer.h"

TMsgSection* AppStrings = nullptr;

ShortString AppText(int32_t n) {
    return AppStrings ? AppStrings->RequiredEntry(n) : ShortString();
}
TBitmapFont* CurrentFont = nullptr;
uint8_t FullScreenOpen = 0;
uint8_t SoundOn = 0;
uint8_t MouseAvail = 0;
uint8_t VideoMode = 0;
uint8_t ScaleMode = 0;
uint16_t ScaleXNum = 1, ScaleYNum = 1, ScaleDen = 1;
const TGraphRect ScreenRect{0, 0, 319, 199};
ShortString ProgDir;
uint16_t FrameStyleBit = 0, FrameStyleMask = 0;

TAppBase::TAppBase(uint8_t mode) { Start(mode); }

void TAppBase::Start(uint8_t mode) {
    GetProgramDir(ProgDir);
    PlatformInit();
    FlushKeys();
    RandomizeFromClock();
    ResetTimer();
    InitVideo(mode);
    // SDL's window is open, so SDL holds its own connection to the display from now on.
    LetDisplayGo();
    InitEvents();
}

TAppBase::~TAppBase() { Stop(); }

void TAppBase::Stop() {
    if (Stopped) return;
    Stopped = true;
    DoneEvents();
    DoneVideo();
    FlushKeys();
    PlatformDone();
}

void TAppBase::InitVideo(uint8_t mode) {
    SetVideoMode(mode);
    if (ScaleMode == 1 || ScaleMode == 2) {
        const char* font = ScaleMode == 1 ? "bold" : "adobe";
        uint16_t code = Screen->LoadFont(ProgDir + font, CurrentFont);
        if (code != 0) FatalProgramFileError(ProgDir + font + ".fon", code);
    }
    Screen->SetFont(CurrentFont);
}

void TAppBase::DoneVideo() {
    if (CurrentFont != SystemFont) Screen->FreeFont(CurrentFont);
    CurrentFont = nullptr;
    DisposeScreen();
}

void TAppBase::ChangeVideoMode(uint8_t mode) {
    HideMouse();
    DoneEvents();
    ReopenVideo(*this, mode);
    InitEvents();
    ShowMouse();
}

void SetVideoMode(uint8_t mode) {
    VideoMode = mode;
    if (mode == 4) {
        Screen = TGraphScreen640::InitCleared();
        ScaleMode = 2;
        ScaleXNum = 10;
        ScaleYNum = 12;
        ScaleDen = 5;
    } else {
        Screen = TGraphScreen320::InitCleared();
        ScaleMode = 1;
        ScaleXNum = ScaleYNum = ScaleDen = 1;
        FrameStyleBit = 0;
        FrameStyleMask = 0;
    }
    CurrentFont = SystemFont;
    Screen->SetDefaultPalette();
}

void DisposeScreen() {
    TGraphScreen* s = Screen;
    Screen = nullptr;
    delete s;
}

void ReopenVideo(TAppBase& app, uint8_t mode) {
    app.DoneVideo();
    app.InitVideo(mode);
}

TApp::TApp(const ShortString& strFile, uint8_t mode) {
    if (!strFile.Empty()) InitErrors(strFile);
    Start(mode);
    if (!strFile.Empty()) {
        AppStrings = MsgFile->OpenSection("APP");
        // Without the icon's name the start cannot go on, and the fault is the message file's.
        const ShortString icon = AppStrings->RequiredEntry(202);
        SetCaptionAndIcon(AppStrings->RequiredEntry(200), AppStrings->RequiredEntry(201), icon);
    }
}

TApp::~TApp() { Shutdown(); }

void TApp::Shutdown() {
    // The message file was opened with the application strings; it goes with them.
    const bool ownsMessageFile = AppStrings != nullptr;
    delete AppStrings;
    AppStrings = nullptr;
    Stop();
    if (ownsMessageFile) {
        delete ErrorMsgs;
        ErrorMsgs = nullptr;
        delete MsgFile;
        MsgFile = nullptr;
    }
}
