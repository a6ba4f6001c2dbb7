// The application objects: start and stop the whole platform in a fixed order, and the globals
// through which every part reaches the screen, the application font and the video mode.
#pragma once

#include <cstdint>

#include "base/libstr.h"
#include "base/objects.h"
#include "platform/libgraph.h"

extern TMsgSection* AppStrings;
// An entry of the "APP" section that the program needs: a missing one ends the program naming
// it (empty while no message file is open).
ShortString AppText(int32_t n);
extern TBitmapFont* CurrentFont;
extern uint8_t FullScreenOpen;
extern uint8_t SoundOn;
extern uint8_t MouseAvail;
extern uint8_t VideoMode;
extern uint8_t ScaleMode;
extern uint16_t ScaleXNum, ScaleYNum, ScaleDen;
extern const TGraphRect ScreenRect;
// The program's folder as the program names the files in it (GetProgramDir): the application
// font, the title picture and the help texts are read there.
extern ShortString ProgDir;
// Frame-style words of the toolkit's views, set by the video mode.
extern uint16_t FrameStyleBit, FrameStyleMask;

class TAppBase {
public:
    explicit TAppBase(uint8_t mode);
    virtual ~TAppBase();
    TAppBase(const TAppBase&) = delete;
    TAppBase& operator=(const TAppBase&) = delete;

    virtual void InitVideo(uint8_t mode);
    virtual void DoneVideo();
    virtual void ChangeVideoMode(uint8_t mode);

protected:
    TAppBase() = default;
    void Start(uint8_t mode);
    void Stop();
    bool Stopped = false;
};

// The application with its message file, "APP" texts, window caption and icon.
class TApp : public TAppBase {
public:
    TApp(const ShortString& strFile, uint8_t mode);
    ~TApp() override;

protected:
    // Releases the "APP" texts, then stops the platform (the steps of the destructor).
    void Shutdown();
};

void SetVideoMode(uint8_t mode);
void DisposeScreen();
void ReopenVideo(TAppBase& app, uint8_t mode);
